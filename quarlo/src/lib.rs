pub use quarlo_macros::{main_fail as main, test_fail as test};
