// Compiles only where the bridge takes its fast path in this compiler.
const _: () = assert!(
    probe::on_fast_path!(),
    "the bridge respans lexed tokens in this rustc"
);
