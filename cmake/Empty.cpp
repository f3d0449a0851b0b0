// The source the targets that only build a precompiled header compile.
