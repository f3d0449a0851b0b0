zq_fuzz_target(dberror DEPS framework_data)
