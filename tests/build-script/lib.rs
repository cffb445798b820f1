//! Nothing: the package holds the test in `compiler_variables.rs`.
