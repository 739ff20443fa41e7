# The layers of the program's targets, lowest first, one line a layer. A target may link and
# include only targets of its own layer or below, and include only headers of targets it
# links; the test "layering" checks both against the build's target graph and the #include
# lines of every source. A new library or executable of a subsystem folder needs a line here.
set(VORKLE_LAYERS
  "vorkle_platform vorkle_platform_gui vorkle_version vorkle_websockets"  # 0 operating system, version note, transport
  "vorkle_foundation vorkle_foundation_loop"               # 1 types, data, timers, logger interface
  "vorkle_messages"                                        # 2 message services
  "vorkle_files"                                           # 3
  "vorkle_numbers"                                         # 4
  "vorkle_settings"                                        # 5 settings file, options, version information
  "vorkle_graphics"                                        # 6 pixel library, picture files
  "vorkle_localization vorkle_sounds"                      # 7
  "vorkle_widgets"                                         # 8 window base, dialogs, image view
  "vorkle_shell"                                           # 9 start-up, log file, menus, splash
  "vorkle_common vorkle_game vorkle_history vorkle_charts_api vorkle_network"  # 10 common menu; the game's logic; network game
  "vorkle_game_window vorkle_charts"                       # 11 the game's windows and charts
  "vorkle"                                                 # 12 the program
)

# Writes the layering test's manifest to FILE: a line "target NAME LAYER" for every library
# and executable of the top folder and the subsystem folders (LAYER "-" when the table lacks
# it), "link NAME DEPENDENCY" for each target it links, "source NAME PATH" for each source.
function(vorkle_write_layer_manifest file)
  set(layer 0)
  foreach(row IN LISTS VORKLE_LAYERS)
    string(REPLACE " " ";" names "${row}")
    foreach(name IN LISTS names)
      set(layer_of_${name} ${layer})
    endforeach()
    math(EXPR layer "${layer} + 1")
  endforeach()
  set(targets "")
  foreach(dir IN ITEMS ${CMAKE_SOURCE_DIR} LISTS VORKLE_SUBSYSTEMS)
    get_filename_component(dir ${dir} ABSOLUTE BASE_DIR ${CMAKE_SOURCE_DIR})
    get_property(in_dir DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    list(APPEND targets ${in_dir})
  endforeach()
  set(text "")
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(NOT type MATCHES "LIBRARY$|EXECUTABLE")
      continue()
    endif()
    if(DEFINED layer_of_${target})
      string(APPEND text "target ${target} ${layer_of_${target}}\n")
    else()
      string(APPEND text "target ${target} -\n")
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(sources ${target} SOURCES)
    foreach(source IN LISTS sources)
      get_filename_component(source ${source} ABSOLUTE BASE_DIR ${source_dir})
      string(APPEND text "source ${target} ${source}\n")
    endforeach()
    set(links "")
    foreach(property IN ITEMS LINK_LIBRARIES INTERFACE_LINK_LIBRARIES)
      get_target_property(more ${target} ${property})
      if(more)
        list(APPEND links ${more})
      endif()
    endforeach()
    list(REMOVE_DUPLICATES links)
    foreach(link IN LISTS links)
      # Private links reach the interface as $<LINK_ONLY:name>.
      string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" link "${link}")
      if(TARGET ${link})
        string(APPEND text "link ${target} ${link}\n")
      endif()
    endforeach()
  endforeach()
  file(WRITE ${file} "${text}")
endfunction()
