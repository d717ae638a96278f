# Writes OUTPUT, a guide of the Windows folder for players: the guide of the
# catalog CATALOG (texts/LANGUAGE.json), as UTF-8 text with a byte order
# mark, which Notepad before Windows 10 needs to read it so, and Windows
# line ends, with the folder's name FOLDER and the web page's address PAGE_URL
# where it is given; where not, the guide says where a player finds it.
#   cmake -DCATALOG=texts/en.json -DOUTPUT=README.txt -DFOLDER=NAME [-DPAGE_URL=https://...] -P player_guide.cmake
cmake_minimum_required(VERSION 3.25)

file(READ ${CATALOG} catalog)
string(JSON line_count LENGTH "${catalog}" guide Lines)
math(EXPR last_line "${line_count} - 1")
set(text "")
foreach(index RANGE ${last_line})
  string(JSON line GET "${catalog}" guide Lines ${index})
  string(APPEND text "${line}\n")
endforeach()
if(PAGE_URL)
  string(JSON page GET "${catalog}" guide PageAddress)
  string(REPLACE "{address}" "${PAGE_URL}" page "${page}")
else()
  string(JSON page GET "${catalog}" guide PageUnknown)
endif()
string(REPLACE "{page}" "${page}" text "${text}")
string(REPLACE "{folder}" "${FOLDER}" text "${text}")
string(STRIP "${text}" text)
string(REPLACE "\n" "\r\n" text "${text}\n")
string(ASCII 239 187 191 byte_order_mark)
file(WRITE ${OUTPUT} "${byte_order_mark}${text}")
