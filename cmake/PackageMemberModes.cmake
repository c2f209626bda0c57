# Run by cpack once the package is made: the modes of the members of its ar
# archive are those the umask of whoever ran cpack gave, so they are set to
# 0644 in place (as dpkg-deb writes them), for the same bytes under any umask.
find_program(dd_program dd REQUIRED)
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  file(SIZE "${package}" package_size)
  set(mode_file "${package}.member-mode")
  file(WRITE "${mode_file}" "100644  ")
  set(header 8)  # after "!<arch>\n"
  while(header LESS package_size)
    math(EXPR size_field "${header} + 48")
    math(EXPR mode_field "${header} + 40")
    file(READ "${package}" member_size OFFSET ${size_field} LIMIT 10)
    string(STRIP "${member_size}" member_size)
    if(NOT member_size MATCHES "^[0-9]+$")
      message(FATAL_ERROR "${package}: no ar member at byte ${header}")
    endif()
    execute_process(COMMAND "${dd_program}" "of=${package}" bs=1 seek=${mode_field} conv=notrunc status=none
                    INPUT_FILE "${mode_file}" RESULT_VARIABLE status)
    if(NOT status EQUAL 0)
      message(FATAL_ERROR "cannot set the member modes of ${package}")
    endif()
    # Each member's data is padded to an even length.
    math(EXPR header "${header} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
  file(REMOVE "${mode_file}")
endforeach()
