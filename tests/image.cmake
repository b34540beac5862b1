# Checks that IMAGE is a 32-bit x86 Windows console program that needs no DLL
# beyond those Windows itself ships and, if STRIPPED, has no debug sections.
execute_process(COMMAND ${OBJDUMP} -p -h ${IMAGE} OUTPUT_VARIABLE dump RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${OBJDUMP} -p -h ${IMAGE} failed")
endif()

if(STRIPPED)
  string(REGEX MATCHALL "\n +[0-9]+ \\.debug[^ \n]*" debug "${dump}")
  if(debug)
    message(FATAL_ERROR "${IMAGE} ships debug sections:${debug}")
  endif()
endif()

foreach(expected "file format pei-i386" "Magic[ \t]+010b[ \t]+\\(PE32\\)"
                 "Subsystem[ \t]+00000003[ \t]+\\(Windows CUI\\)")
  if(NOT dump MATCHES "${expected}")
    message(FATAL_ERROR "${IMAGE}: no \"${expected}\" in its headers")
  endif()
endforeach()

string(REGEX MATCHALL "DLL Name: [^\n]+" imports "${dump}")
if(NOT imports)
  message(FATAL_ERROR "${IMAGE}: no imports found")
endif()
foreach(import IN LISTS imports)
  string(TOLOWER "${import}" import)
  if(NOT import MATCHES "^dll name: (kernel32|msvcrt)\\.dll$")
    message(FATAL_ERROR "${IMAGE} needs a DLL that Windows does not ship: ${import}")
  endif()
endforeach()
message(STATUS "${IMAGE}: PE32 console program, imports ${imports}")
