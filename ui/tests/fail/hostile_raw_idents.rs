// Raw identifiers as option names and inside `crate = "…"`: a raw name is the
// option it names, so its value is checked as usual; a path whose segment
// cannot be a raw identifier is refused as a path. One error per call.
#![allow(dead_code)]

#[quarlo::main(r#flavor = "nope")]
async fn raw_flavor() {}

#[quarlo::main(r#worker_threads = 0)]
async fn raw_worker_threads() {}

#[quarlo::main(r#core_threads = 2)]
async fn raw_core_threads() {}

#[quarlo::main(r#unknown = 1)]
async fn raw_unknown() {}

#[quarlo::test(r#flavor = "current_thread", r#flavor = "current_thread")]
async fn raw_twice() {}

#[quarlo::main(crate = "r#self")]
async fn raw_self() {}

#[quarlo::main(crate = "quarlo::r#super")]
async fn raw_super_segment() {}

#[quarlo::main(crate = "r#")]
async fn raw_nothing() {}

fn main() {}
