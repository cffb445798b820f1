// `main` with parameters at the crate root: the macro reports it on the name
// and still emits the function, parameters and all, and rustc adds its own
// error for a `main` of the wrong type (E0580).

#[quarlo::main]
async fn main(_x: i32) {}
