# Stages the Windows lobby's folder and packs it (run by the windows_zip target). Inputs: BUILT (the
# build's bin folder), QT_BIN, QT_PLUGINS, MINGW_RUNTIME (a list), STRIP (MinGW's strip), STAGE (the
# folder to fill), ZIP.
file(REMOVE_RECURSE "${STAGE}")
file(MAKE_DIRECTORY "${STAGE}")
foreach(file anywhere-lobby.exe anywhere-lobby-sound.dll netpanel.exe netpanel.ini GTA2LB.txt)
  file(COPY "${BUILT}/${file}" DESTINATION "${STAGE}")
endforeach()
file(COPY "${BUILT}/flags" DESTINATION "${STAGE}")
foreach(module Core Gui Widgets Network)
  file(COPY "${QT_BIN}/Qt6${module}.dll" DESTINATION "${STAGE}")
endforeach()
# The plugins Qt loads: the Windows platform, GIF pictures (the flags), the native style, and TLS
# through Windows' own Schannel. Without the first two the program shows no window or no flags.
foreach(plugin platforms/qwindows.dll imageformats/qgif.dll styles/qwindowsvistastyle.dll tls/qschannelbackend.dll)
  get_filename_component(folder "${plugin}" DIRECTORY)
  if(EXISTS "${QT_PLUGINS}/${plugin}")
    file(COPY "${QT_PLUGINS}/${plugin}" DESTINATION "${STAGE}/${folder}")
  elseif(plugin MATCHES "^(platforms|imageformats)/")
    message(FATAL_ERROR "${QT_PLUGINS}/${plugin} is missing: the lobby needs it")
  endif()
endforeach()
# Qt looks for its plugins beside the program.
file(WRITE "${STAGE}/qt.conf" "[Paths]\nPlugins = .\n")
foreach(dll IN LISTS MINGW_RUNTIME)
  file(COPY "${dll}" DESTINATION "${STAGE}")
endforeach()

# Without their debugging symbols the libraries are a third of their size (the runtime a tenth).
file(GLOB_RECURSE binaries "${STAGE}/*.dll" "${STAGE}/*.exe")
foreach(binary IN LISTS binaries)
  execute_process(COMMAND "${STRIP}" --strip-unneeded "${binary}" RESULT_VARIABLE stripped)
  if(NOT stripped EQUAL 0)
    message(FATAL_ERROR "${STRIP} failed on ${binary}")
  endif()
endforeach()

get_filename_component(stage_parent "${STAGE}" DIRECTORY)
get_filename_component(stage_name "${STAGE}" NAME)
file(REMOVE "${ZIP}.tmp")
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf "${ZIP}.tmp" --format=zip "${stage_name}"
                WORKING_DIRECTORY "${stage_parent}" RESULT_VARIABLE packed)
if(NOT packed EQUAL 0)
  message(FATAL_ERROR "Packing ${ZIP} failed")
endif()
file(RENAME "${ZIP}.tmp" "${ZIP}")
