# Writes OUTPUT, the README.txt of the Windows folder: the README's section
# "Reviving a creature", the player's guide, as plain text with Windows line
# ends, so that the guide is written once.
#   cmake -DREADME=README.md -DOUTPUT=README.txt -P player_guide.cmake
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
# Markdown's marks have no use in a text file.
string(REGEX REPLACE "\\[([^]]*)\\]\\([^)]*\\)" "\\1" body "${body}")
string(REGEX REPLACE "[`*]" "" body "${body}")

set(title "pray-resurrect: reviving a creature")
string(REGEX REPLACE "." "=" underline "${title}")
set(text "${title}\n${underline}\n\n${body}\n")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
