// Literals and names of extreme size that are valid: hundreds of leading
// zeros in `worker_threads`, in every radix and with suffixes and separators;
// a function name of a thousand characters; a string of two thousand in a doc
// attribute and in the body.

#[quarlo::main(
    worker_threads = 0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000002
)]
async fn leading_zeros() {}

#[quarlo::main(
    worker_threads = 0x0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000003usize
)]
async fn leading_hex_zeros() {}

#[quarlo::main(
    worker_threads = 0b000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000100
)]
async fn leading_binary_zeros() {}

#[quarlo::main(
    worker_threads = 0o0000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000005_u32
)]
async fn leading_octal_zeros() {}

#[quarlo::main(worker_threads = 1_2)]
async fn separators() {}

#[quarlo::main(worker_threads = 18446744073709551615)]
async fn largest() {}

#[quarlo::main(flavor = "current_thread")]
async fn a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_(
) -> usize {
    "a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, ".len()
}

#[doc = "a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, a long string, "]
#[quarlo::main(flavor = "current_thread")]
async fn long_doc() -> u8 {
    1
}

fn worker_threads_of(run: fn()) -> String {
    quarlo::runtime::take_recorded();
    run();
    quarlo::runtime::take_recorded()[1].clone()
}

fn main() {
    assert_eq!(worker_threads_of(|| leading_zeros()), "worker_threads(2)");
    assert_eq!(
        worker_threads_of(|| leading_hex_zeros()),
        "worker_threads(3)"
    );
    assert_eq!(
        worker_threads_of(|| leading_binary_zeros()),
        "worker_threads(4)"
    );
    assert_eq!(
        worker_threads_of(|| leading_octal_zeros()),
        "worker_threads(5)"
    );
    assert_eq!(worker_threads_of(|| separators()), "worker_threads(12)");
    assert_eq!(
        worker_threads_of(|| largest()),
        "worker_threads(18446744073709551615)"
    );
    assert_eq!(a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_a_very_long_function_name_(), 2100);
    assert_eq!(long_doc(), 1);
}
