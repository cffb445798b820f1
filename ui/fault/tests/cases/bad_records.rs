// Results the core must never hand back, each made by a fault of the test
// build: the bridge refuses every one with an internal error that names the
// cause, instead of patching it into a subtly wrong expansion.

// A span handle the call never gave out.
#[quarlo_macros::main(flavor = "current_thread")]
async fn quarlo_fault_span_0() {}

// A group handle the call never gave out, on a group handed back.
#[quarlo_macros::test]
async fn quarlo_fault_handle_0() {
    let _ = 1;
}

// A group that announces more children than the records that follow.
#[quarlo_macros::test]
async fn quarlo_fault_children_0() {
    let _ = 1;
}

// A group that announces fewer children than it has: the rest would land
// one level out.
#[quarlo_macros::test]
async fn quarlo_fault_fewer_0() {
    let _ = 1;
}

// Text that is not UTF-8; punctuation whose spacing is neither alone nor
// joint; punctuation that is a letter.
fn patterns() {
    let quarlo_macros::select_priv_clean_pattern!(quarlo_fault_utf8_0) = 1;
    let quarlo_macros::select_priv_clean_pattern!(quarlo_fault_spacing_0 @ _) = 1;
    let quarlo_macros::select_priv_clean_pattern!(quarlo_fault_punct_0 @ _) = 1;
}

// The core asks the compiler for a group it was never given.
#[quarlo_macros::main(flavor = "current_thread")]
async fn quarlo_fault_open_0() {
    let _ = 1;
}

// The core asks the compiler for the text of a leaf it was never given.
#[quarlo_macros::test]
async fn quarlo_fault_text_0(value: u32) {
    let _ = value;
}

// After the failures, the same macros work.
#[quarlo_macros::main(flavor = "current_thread")]
async fn main() {
    patterns();
}
