zq_fuzz_target(gridcolors DEPS framework_grid)
