// Malformed branches of the stand-in runtime's `select!`: one error each,
// instead of the macro starting over until the recursion limit.

async fn no_future() -> u8 {
    quarlo::select! {
        v => v,
    }
}

async fn branch_after_else() -> u8 {
    quarlo::select! {
        v = async { 1 } => v,
        else => 0,
        w = async { 2 } => w,
    }
}

fn main() {
    let _ = (no_future(), branch_after_else());
}
