# lumora.exe: the browser shell.
# Named one by one: a file that is added or left behind shows in the change
# that does it. The settings store and the power-off schedule are the
# lumora_settings library; the entry, LumoraMain.cpp, is the executable's own.
set(LUMORA_SHELL_SOURCES
  AppPaths.cpp
  BossKeyHiding.cpp
  BrowserViews.cpp
  CefClientApp.cpp
  CefClientHandler.cpp
  ClientAppExtensionHandler.cpp
  ClientVersion.cpp
  ColorScheme.cpp
  ContainerConUI.cpp
  CoolContextMenu.cpp
  DOMListener.cpp
  DocumentReadyDetector.cpp
  GifAnimation.cpp
  HelpWnd.cpp
  LumoraWnd.cpp
  NoticeStack.cpp
  PageCommandQueue.cpp
  PageCommands.cpp
  PortalAddresses.cpp
  PowerOffWatch.cpp
  ProgramGlobals.cpp
  SettingDialog.cpp
  SkinPopupWnd.cpp
  SystemShutdown.cpp
  TrayIcon.cpp
  TrayIconRemover.cpp
  UpdaterLauncher.cpp
  WaitPoweroff.cpp
  WindowRegion.cpp
  WindowsApart.cpp)
# Everything but the entry goes into a library, so tests can link the shell's parts.
add_library(lumora_shell STATIC ${LUMORA_SHELL_SOURCES})
target_include_directories(lumora_shell PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(lumora_shell PUBLIC lumora_contract lumora_ui lumora_cef lumora_atl lumora_cipher lumora_settings
  ole32 oleaut32 uuid shell32 advapi32)
# Deployment configuration: the portal's home, tv and playing pages, each
# enciphered with the views' key (tools/release.py enciphers them). Empty:
# the local portal that ./dev run serves.
set(LUMORA_PORTAL_ADDRESSES "" CACHE STRING "The home;tv;playing addresses, enciphered with the views' key")
if(LUMORA_PORTAL_ADDRESSES)
  list(LENGTH LUMORA_PORTAL_ADDRESSES _portal_count)
  if(NOT _portal_count EQUAL 3 OR NOT LUMORA_PORTAL_ADDRESSES MATCHES "^[0-9A-Za-z+/;]+$")
    message(FATAL_ERROR "LUMORA_PORTAL_ADDRESSES must be three enciphered addresses: home;tv;playing")
  endif()
  list(GET LUMORA_PORTAL_ADDRESSES 0 _portal_home)
  list(GET LUMORA_PORTAL_ADDRESSES 1 _portal_tv)
  list(GET LUMORA_PORTAL_ADDRESSES 2 _portal_playing)
  target_compile_definitions(lumora_shell PRIVATE "LUMORA_PORTAL_HOME=\"${_portal_home}\""
    "LUMORA_PORTAL_TV=\"${_portal_tv}\"" "LUMORA_PORTAL_PLAYING=\"${_portal_playing}\"")
endif()
# Resources only count in the executable itself (a static library drops them).
set(LUMORA_SHELL_RESOURCES ${CMAKE_CURRENT_SOURCE_DIR}/lumora.rc ${CMAKE_CURRENT_SOURCE_DIR}/views.rc)
lumora_resource_takes_version(${LUMORA_SHELL_RESOURCES})
add_executable(lumora WIN32 LumoraMain.cpp ${LUMORA_SHELL_RESOURCES})
target_link_libraries(lumora PRIVATE lumora_shell)
target_link_options(lumora PRIVATE -municode)

# The page shown when a view's portal page cannot be loaded: html\err.html in
# the program folder.
set(LUMORA_ERROR_PAGE ${LUMORA_BIN_DIR}/html/err.html)
add_custom_command(OUTPUT ${LUMORA_ERROR_PAGE}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/res/html/err.html ${LUMORA_ERROR_PAGE}
  DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/res/html/err.html
  VERBATIM)
add_custom_target(lumora_error_page ALL DEPENDS ${LUMORA_ERROR_PAGE})
add_dependencies(lumora lumora_error_page)
