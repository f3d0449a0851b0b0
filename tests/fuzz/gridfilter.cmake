zq_fuzz_target(gridfilter DEPS framework_data)
