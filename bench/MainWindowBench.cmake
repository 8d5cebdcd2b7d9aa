# The main-window benchmark program; run by bench/run-mainwindow-bench.
add_executable(mainwindow-bench ${CMAKE_CURRENT_LIST_DIR}/MainWindowBench.cpp)
target_link_libraries(mainwindow-bench PRIVATE installation)
set_target_properties(mainwindow-bench PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bench)
