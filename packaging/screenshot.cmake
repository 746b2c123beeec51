# cmake -DCAPTURE=... -DDOS_FOLDER=... -DOUTPUT=... -P screenshot.cmake: the AppStream data's
# screenshot, the intro's first page as the capture tool renders it (the text it leaves on
# standard output is not the build's business).
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ROVURUVA_DIR=${DOS_FOLDER}
          ${CAPTURE} --quiet --stop-after 1001 --shot 1000:${OUTPUT}
  OUTPUT_QUIET
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "rovuruva-capture could not take the screenshot (exit ${result})")
endif()
