# The sources of the game's core library, everything but the window and the programs' entry
# points: platform services, core types, the rules, the input scripts, the headless backend,
# the dispatcher, the inspection tooling and the program's top. The main build and the fuzz
# build both take it; HK_ROOT is the source folder. Sets HK_CORE_SOURCES, the compiled message
# catalogues among them.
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
  ${HK_ROOT}/src/app/*.cpp)
list(REMOVE_ITEM HK_CORE_SOURCES
  ${HK_ROOT}/src/app/main.cpp
  ${HK_ROOT}/src/app/window_run.cpp
  ${HK_ROOT}/src/app/window_module.cpp
  ${HK_ROOT}/src/app/web_main.cpp
  ${HK_ROOT}/src/inspect/viewer_api.cpp)
include(${HK_ROOT}/cmake/catalogue.cmake)
