zq_fuzz_target(pastedcolor DEPS framework_grid)
