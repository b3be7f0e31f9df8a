# Installs the build into PREFIX and checks that every file of a desktop program is there.
cmake_minimum_required(VERSION 3.25)
file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()
foreach(path bin/hueloft share/hueloft/icon.ico share/applications/hueloft.desktop
             share/icons/hicolor/256x256/apps/hueloft.png share/icons/hicolor/scalable/apps/hueloft.svg
             share/metainfo/com.quorvane.hueloft.metainfo.xml share/mime/packages/hueloft.xml
             share/man/man1/hueloft.1.gz)
  if(NOT EXISTS "${PREFIX}/${path}")
    message(FATAL_ERROR "missing after install: ${path}")
  endif()
endforeach()
file(STRINGS "${PREFIX}/share/applications/hueloft.desktop" entry)
foreach(line "Exec=hueloft %f" "Icon=hueloft" "Type=Application")
  if(NOT line IN_LIST entry)
    message(FATAL_ERROR "the desktop entry lacks ${line}")
  endif()
endforeach()
file(REMOVE_RECURSE "${PREFIX}")
