zq_fuzz_target(gridlayout DEPS framework_grid)
