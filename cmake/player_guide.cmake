# Writes OUTPUT, the README.txt of the Windows folder: the README's section
# "Reviving a creature", the player's guide, as plain text with Windows line
# ends, so that the guide is written once. PAGE_URL, where it is given, is
# the web page's address, which the guide then names.
#   cmake -DREADME=README.md -DOUTPUT=README.txt [-DPAGE_URL=https://...] -P player_guide.cmake
cmake_minimum_required(VERSION 3.25)

set(heading "## Reviving a creature")
file(READ ${README} readme)
string(FIND "${readme}" "${heading}\n" start)
if(start LESS 0)
  message(FATAL_ERROR "${README} has no section \"${heading}\"")
endif()
string(SUBSTRING "${readme}" ${start} -1 section)
string(LENGTH "${heading}\n" heading_length)
string(SUBSTRING "${section}" ${heading_length} -1 body)
string(FIND "${body}" "\n## " end)
string(SUBSTRING "${body}" 0 ${end} body)
string(STRIP "${body}" body)

# The web page's address, or where a player finds it: the README's link
# leads to the release page, which means nothing in a folder on a disk.
set(page_phrase "the web page (the\n   [release page](../../releases/latest) gives its address)")
string(FIND "${body}" "${page_phrase}" page_at)
if(page_at LESS 0)
  message(FATAL_ERROR "${README}'s guide no longer says \"${page_phrase}\"")
endif()
if(PAGE_URL)
  string(REPLACE "${page_phrase}" "the web page,\n   ${PAGE_URL}," body "${body}")
else()
  string(REPLACE "${page_phrase}"
    "the web page (its address is on\n   the release page this folder was downloaded from)" body "${body}")
endif()

# Markdown's marks have no use in a text file: a subheading is underlined,
# a table row becomes its first cell with the second indented below it.
set(body "\n${body}")
string(REGEX MATCHALL "\n### [^\n]*" subheadings "${body}")
foreach(subheading IN LISTS subheadings)
  string(SUBSTRING "${subheading}" 5 -1 name)
  string(REGEX REPLACE "." "-" rule "${name}")
  string(REPLACE "${subheading}\n" "\n${name}\n${rule}\n" body "${body}")
endforeach()
string(REGEX REPLACE "\n\\|---\\|---\\|" "" body "${body}")
string(REGEX REPLACE "\n\\| The window says \\| What it means \\|" "" body "${body}")
string(REGEX REPLACE "\n\\| ([^\n]*) \\| ([^\n|]*) \\|" "\n\n\\1\n    \\2" body "${body}")
# A text and the placeholder after it are one phrase: "revived into new name".
string(REPLACE "` *" "`*" body "${body}")
string(REPLACE "* `" "*`" body "${body}")
string(REPLACE "` … `" "…" body "${body}")
string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\)" "\\1" body "${body}")
string(REGEX REPLACE "[`*]" "" body "${body}")
string(STRIP "${body}" body)

set(title "pray-resurrect: the player's guide")
string(REGEX REPLACE "." "=" underline "${title}")
set(text "${title}\n${underline}\n\n${body}\n")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
