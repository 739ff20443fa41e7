# The menu images: pictures of the freely licensed Adwaita icon theme (Debian package
# adwaita-icon-theme, installed by scripts/setup.sh), copied by the build into
# Graphics/Images/ beside the program under the names the menu items look up, with the
# theme's copyright and licence file beside them. The menus scale them to 16 x 16.

set(VORKLE_ICON_THEME_DIR /usr/share/icons/Adwaita/24x24/legacy CACHE PATH "Folder of the theme pictures of the menu images")
set(VORKLE_ICON_THEME_LICENSE /usr/share/doc/adwaita-icon-theme/copyright CACHE FILEPATH "Licence of the theme")

# Image name (an item's name without its trailing digits) = theme picture.
set(VORKLE_MENU_IMAGES
  NewGame=media-playback-start
  AbortGame=media-playback-stop
  Copy=edit-copy
  CopyBoardAsImage=insert-image
  Manual=help-contents
  Exit=application-exit
  VorkleSettings=preferences-other
  SelectCubes=document-open
  GameTime=appointment-soon
  GUISettings=preferences-desktop-theme
  Language=preferences-desktop-locale
  GlobalOptions=preferences-system
  Sounds=audio-volume-high
  ViewIniFile=accessories-text-editor
  Log=emblem-documents
  ViewLogFile=document-open-recent
  ViewAllLogFiles=system-file-manager
  WebHomepage=web-browser
  LocalHomepage=go-home
  Messages=dialog-information
  Parameters=utilities-terminal
  CheckForUpdate=software-update-available
  About=help-about)

function(vorkle_menu_images)
  set(images_dir ${VORKLE_OUTPUT_DIR}/Graphics/Images)
  if(NOT EXISTS ${VORKLE_ICON_THEME_DIR} OR NOT EXISTS ${VORKLE_ICON_THEME_LICENSE})
    message(WARNING "Icon theme not found in ${VORKLE_ICON_THEME_DIR}: the menus have no images (run scripts/setup.sh)")
    add_custom_target(vorkle_menu_images)
    return()
  endif()
  set(outputs)
  foreach(pair IN LISTS VORKLE_MENU_IMAGES)
    string(REPLACE "=" ";" parts ${pair})
    list(GET parts 0 name)
    list(GET parts 1 picture)
    set(source ${VORKLE_ICON_THEME_DIR}/${picture}.png)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "Menu image ${name}: ${source} is missing")
    endif()
    add_custom_command(OUTPUT ${images_dir}/${name}.png
      COMMAND ${CMAKE_COMMAND} -E copy ${source} ${images_dir}/${name}.png
      DEPENDS ${source} VERBATIM)
    list(APPEND outputs ${images_dir}/${name}.png)
    install(FILES ${source} DESTINATION ${VORKLE_INSTALL_DATA_DIR}/Graphics/Images RENAME ${name}.png)
  endforeach()
  add_custom_command(OUTPUT ${images_dir}/COPYING-Adwaita.txt
    COMMAND ${CMAKE_COMMAND} -E copy ${VORKLE_ICON_THEME_LICENSE} ${images_dir}/COPYING-Adwaita.txt
    DEPENDS ${VORKLE_ICON_THEME_LICENSE} VERBATIM)
  install(FILES ${VORKLE_ICON_THEME_LICENSE} DESTINATION ${VORKLE_INSTALL_DATA_DIR}/Graphics/Images RENAME COPYING-Adwaita.txt)
  add_custom_target(vorkle_menu_images ALL DEPENDS ${outputs} ${images_dir}/COPYING-Adwaita.txt)
endfunction()
