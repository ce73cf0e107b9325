# Installs the build into a fresh folder and checks that the program starts from there:
#   cmake -DBUILD_DIR=<build> -DWORK_DIR=<scratch folder> -P CheckInstall.cmake
file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
                RESULT_VARIABLE installed OUTPUT_QUIET)
if(NOT installed EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${installed}")
endif()

foreach(file vessik libBrennic.so libTolvane.so libHarbel.so libQuistor.so Default.ENU)
  if(NOT EXISTS ${prefix}/bin/${file})
    message(FATAL_ERROR "the program folder lacks ${file}")
  endif()
endforeach()

execute_process(COMMAND ldd ${prefix}/bin/vessik OUTPUT_VARIABLE libraries)
if(libraries MATCHES "not found")
  message(FATAL_ERROR "vessik misses libraries:\n${libraries}")
endif()
if(NOT libraries MATCHES "${prefix}/bin/libBrennic.so")
  message(FATAL_ERROR "vessik does not take the data layer from its own folder:\n${libraries}")
endif()

# Started on its own settings and desktop, the program waits for the user at its first
# dialog: still running when the time is up means it started.
foreach(folder runtime data config registry)
  file(MAKE_DIRECTORY ${WORK_DIR}/${folder})
endforeach()
file(CHMOD ${WORK_DIR}/runtime DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR=${WORK_DIR}/runtime
          XDG_DATA_HOME=${WORK_DIR}/data XDG_CONFIG_HOME=${WORK_DIR}/config
          VESSIK_REGISTRY=${WORK_DIR}/registry/desktop.db
          VESSIK_DEVICE_REGISTRY=${WORK_DIR}/registry/device.db
          ${prefix}/bin/vessik
  TIMEOUT 10
  RESULT_VARIABLE started
  ERROR_VARIABLE errors)
if(NOT started MATCHES "timeout")
  message(FATAL_ERROR "the installed vessik ended (${started}) instead of waiting:\n${errors}")
endif()
