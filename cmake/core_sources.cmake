# The sources of the game's core library, everything but the window and the programs' entry
# points: platform services, core types, the rules, the input scripts, the headless backend,
# the dispatcher, the inspection tooling, the sessions of play and the program's top. The main
# build and the fuzz build both take it; HK_ROOT is the source folder. Sets HK_CORE_SOURCES, the
# compiled message catalogues among them.
file(GLOB_RECURSE HK_CORE_SOURCES CONFIGURE_DEPENDS
  ${HK_ROOT}/src/platform/*.cpp
  ${HK_ROOT}/src/core/*.cpp
  ${HK_ROOT}/src/levels/*.cpp
  ${HK_ROOT}/src/game/*.cpp
  ${HK_ROOT}/src/screens/*.cpp
  ${HK_ROOT}/src/scores/*.cpp
  ${HK_ROOT}/src/input/*.cpp
  ${HK_ROOT}/src/backend/headless/*.cpp
  ${HK_ROOT}/src/program/*.cpp
  ${HK_ROOT}/src/inspect/*.cpp
  ${HK_ROOT}/src/practice/*.cpp
  ${HK_ROOT}/src/app/*.cpp)
list(REMOVE_ITEM HK_CORE_SOURCES
  ${HK_ROOT}/src/app/main.cpp
  ${HK_ROOT}/src/app/window_run.cpp
  ${HK_ROOT}/src/app/window_module.cpp
  ${HK_ROOT}/src/app/web_main.cpp
  ${HK_ROOT}/src/inspect/viewer_api.cpp)
# What runs in every frame of play first and side by side, so that the code of a frame lies
# together and stays in the processor's instruction cache; the order of the rest is the folders'.
set(HK_FRAME_SOURCES
  game/frame game/taxi game/collisions game/passenger levels/levels levels/hazards
  platform/surface/fast_lines platform/surface/fast_surface platform/surface/fast_cells
  platform/surface/surface_notes platform/surface/cell_notes platform/surface/pixel_runs
  platform/surface/recent_lines platform/surface/arc_table platform/text/text_grid
  platform/text/number_text platform/keys/keyboard input/script_player
  backend/headless/headless_backend platform/backend/stop_signal
  platform/surface/reference_surface program/dispatcher)
set(hk_frame_first)
foreach(name IN LISTS HK_FRAME_SOURCES)
  list(APPEND hk_frame_first ${HK_ROOT}/src/${name}.cpp)
endforeach()
list(REMOVE_ITEM HK_CORE_SOURCES ${hk_frame_first})
list(PREPEND HK_CORE_SOURCES ${hk_frame_first})
include(${HK_ROOT}/cmake/catalogue.cmake)
