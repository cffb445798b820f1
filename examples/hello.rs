//! A small program on the stand-in runtime: `#[quarlo::main]` turns the async
//! `main` into an ordinary one that builds a runtime and blocks on the body.

async fn greeting(name: &str) -> String {
    format!("Hello from an async main, {}!", name)
}

#[quarlo::main(flavor = "multi_thread", worker_threads = 2)]
async fn main() {
    println!("{}", greeting("quarlo").await);

    // The stand-in runtime logs every builder call made on this thread; by
    // the time the body runs, the generated code has built the runtime and
    // entered `block_on`.
    println!("runtime calls: {}", quarlo::runtime::recorded().join(", "));
}
