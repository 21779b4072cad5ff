# cmake -DBUILD_DIR= -DPREFIX= -DBINDIR= -DLIBDIR= -DDATADIR= -P CheckInstall.cmake
# Installs the built tree into PREFIX and checks every file a desktop program needs.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${PREFIX}
    RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
set(expected
    ${BINDIR}/curvana
    ${BINDIR}/curvana-cli
    ${LIBDIR}/curvana/libcurvana-resources.so
    ${DATADIR}/curvana/default.ini
    ${DATADIR}/curvana/help.html
    ${DATADIR}/applications/curvana.desktop
    ${DATADIR}/icons/hicolor/scalable/apps/curvana.svg)
foreach(file ${expected})
    if(NOT EXISTS ${PREFIX}/${file})
        message(FATAL_ERROR "not installed: ${file}")
    endif()
endforeach()
# The program looks for its data and its library relative to bin/.
foreach(folder ${DATADIR}/curvana ${LIBDIR}/curvana)
    if(NOT IS_DIRECTORY ${PREFIX}/${BINDIR}/../${folder})
        message(FATAL_ERROR "${folder} is not reachable from ${BINDIR}")
    endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "installed tree complete")
