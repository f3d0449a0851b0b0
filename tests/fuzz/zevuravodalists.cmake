zq_fuzz_target(zevuravodalists DEPS app)
