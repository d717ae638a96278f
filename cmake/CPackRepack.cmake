# Run by cpack once it has made its packages, before it takes their sums:
# packs each again with tools/repack.sh, in a fixed order with the commit's
# time.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  execute_process(COMMAND bash ${CPACK_REPACK_SCRIPT} ${package} ${CPACK_SOURCE_DATE_EPOCH}
    COMMAND_ERROR_IS_FATAL ANY)
endforeach()
