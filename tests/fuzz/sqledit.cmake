zq_fuzz_target(sqledit DEPS framework_designer)
