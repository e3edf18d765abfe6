# cmake -DHELP2MAN=<help2man> -DGZIP=<gzip> -DPROGRAM=<program> -DTOOL=<terrix>
#       [-DNUMBER=<n>] [-DINCLUDES=<file.h2m;...>] -DSEE_ALSO=<page;...> -DOUTPUT=<page.1.gz>
#       -P ManualPage.cmake
#
# The manual page of PROGRAM, made from its --help and --version, compressed as Debian wants
# it (gzip -9n: no name, no time, so the same sources give the same bytes). The line that
# says what it is comes from what the program says of itself elsewhere: for program NUMBER
# the comment of its menu entry, else the first line of PROGRAM's --help. The date is
# SOURCE_DATE_EPOCH's when it is set. The sections that --help does not hold come from the
# help2man include files INCLUDES, in their order, with @PROGRAM@ and @program@ standing
# for the program's name and command (Terrix1, terrix1); what stands before a file's first
# section is a comment, left out.
# A quoted "@VAR@" is text, not a variable.
cmake_policy(SET CMP0053 NEW)
if(NUMBER)
  execute_process(COMMAND ${TOOL} desktop-file --program ${NUMBER} --kind menu
    OUTPUT_VARIABLE entry RESULT_VARIABLE failed)
  if(failed OR NOT entry MATCHES "\nComment=([^\n]+)\n")
    message(FATAL_ERROR "${TOOL} printed no menu entry with a comment for program ${NUMBER}")
  endif()
  string(SUBSTRING "${CMAKE_MATCH_1}" 0 1 first)
  string(SUBSTRING "${CMAKE_MATCH_1}" 1 -1 rest)
  string(TOLOWER "${first}" first)
  set(whatis "screen blanker: ${first}${rest}")
else()
  execute_process(COMMAND ${PROGRAM} --help OUTPUT_VARIABLE help RESULT_VARIABLE failed)
  if(failed OR NOT help MATCHES "^([^\n]+)\n")
    message(FATAL_ERROR "${PROGRAM} --help printed nothing")
  endif()
  string(REGEX REPLACE "\\.$" "" whatis "${CMAKE_MATCH_1}")
endif()

get_filename_component(command ${PROGRAM} NAME)
string(SUBSTRING "${command}" 0 1 first)
string(SUBSTRING "${command}" 1 -1 rest)
string(TOUPPER "${first}" first)
set(include "")
foreach(file IN LISTS INCLUDES)
  file(READ ${file} text)
  string(FIND "${text}" "\n[" start)
  if(start LESS 0)
    message(FATAL_ERROR "${file} has no section")
  endif()
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${text}" ${start} -1 text)
  string(REPLACE "@PROGRAM@" "${first}${rest}" text "${text}")
  string(REPLACE "@program@" "${command}" text "${text}")
  string(APPEND include "${text}\n")
endforeach()
string(APPEND include "[SEE ALSO]\n")
set(separator "")
foreach(page IN LISTS SEE_ALSO)
  string(APPEND include "${separator}.BR ${page} (1)")
  set(separator ",\n")
endforeach()
file(WRITE ${OUTPUT}.include "${include}\n")

execute_process(COMMAND ${HELP2MAN} --no-info --section=1 --name=${whatis}
    --include=${OUTPUT}.include --output=${OUTPUT}.page ${PROGRAM}
  RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "help2man failed on ${PROGRAM}")
endif()
execute_process(COMMAND ${GZIP} -9nc ${OUTPUT}.page OUTPUT_FILE ${OUTPUT} RESULT_VARIABLE failed)
if(failed)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "gzip failed on ${OUTPUT}.page")
endif()
file(REMOVE ${OUTPUT}.page ${OUTPUT}.include)
