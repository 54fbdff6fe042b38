# Fails when a folder of src/ includes from a layer above its own. Layers, lowest first:
# platform; core and support; instruments; views, graph and printing; mainwindow; app.
# Graph and printing share a layer but meet only through the printable graph: graph includes
# printing/printablegraph.h, which the graph windows implement, and nothing else of printing;
# printing includes nothing of graph. Either builds and is tested without the other.
# Run as: cmake -DSRC=<src folder> -DFOLDERS="core;support" -P layers.cmake
cmake_minimum_required(VERSION 3.21)
set(allowed_platform platform)
set(allowed_core platform core support)
set(allowed_support ${allowed_core})
set(allowed_instruments ${allowed_core} instruments)
set(allowed_views ${allowed_instruments} views graph printing)
set(allowed_graph ${allowed_instruments} views graph)
set(allowed_printing ${allowed_instruments} views printing)
set(allowed_mainwindow ${allowed_views} mainwindow)
# Single headers a folder may include from a folder it otherwise may not.
set(allowed_files_graph printing/printablegraph.h)

set(violations "")
foreach(folder ${FOLDERS})
  file(GLOB_RECURSE files ${SRC}/${folder}/*.h ${SRC}/${folder}/*.cpp)
  foreach(file ${files})
    file(STRINGS ${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"/]+/")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"/]+)/.*$" "\\1" layer "${line}")
      string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" header "${line}")
      if(NOT layer IN_LIST allowed_${folder} AND NOT header IN_LIST allowed_files_${folder})
        file(RELATIVE_PATH shown ${SRC} ${file})
        string(APPEND violations "  ${shown}: ${line}\n")
      endif()
    endforeach()
  endforeach()
endforeach()
if(violations)
  message(FATAL_ERROR "Includes from a higher layer, or between graph and printing past the "
                      "printable graph:\n${violations}")
endif()
