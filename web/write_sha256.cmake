# Writes FILE.sha256 in the form `sha256sum -c` checks: the sum, two spaces
# and the file's name.
file(SHA256 ${FILE} sum)
get_filename_component(name ${FILE} NAME)
file(WRITE ${FILE}.sha256 "${sum}  ${name}\n")
