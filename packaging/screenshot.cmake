# cmake -DCAPTURE=... -DDOS_FOLDER=... -DOUTPUT=... -P screenshot.cmake: the AppStream data's
# screenshot, the intro's first page as the capture tool renders it at 1280x960 with the
# monitor's look, as a window of that size shows it (the text it leaves on standard output is
# not the build's business).
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env ROVURUVA_DIR=${DOS_FOLDER}
          ${CAPTURE} --quiet --stop-after 1001 --size 1280x960 --scaler crt --shot 1000:${OUTPUT}
  OUTPUT_QUIET
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "rovuruva-capture could not take the screenshot (exit ${result})")
endif()
