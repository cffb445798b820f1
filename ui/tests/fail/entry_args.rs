// Misused macro arguments: every call reports one error, on the argument it
// blames, and still emits its function, so the calls in `main` compile.

#[quarlo::main(foo = 1)]
async fn unknown_name_value() {}

#[quarlo::main(foo)]
async fn unknown_bare() {}

#[quarlo::main(core_threads = 4)]
async fn core_threads() {}

#[quarlo::main(core_threads)]
async fn core_threads_bare() {}

#[quarlo::main(foo = bar)]
async fn value_not_literal() {}

#[quarlo::main(flavor = current_thread)]
async fn flavor_not_literal() {}

#[quarlo::main(worker_threads = 2 + 2)]
async fn arithmetic_not_literal() {}

#[quarlo::main(a::b = 1)]
async fn path_name_value() {}

#[quarlo::main(::flavor)]
async fn path_bare() {}

#[quarlo::main(flavor("current_thread"))]
async fn list_form() {}

#[quarlo::main(multi_thread)]
async fn bare_multi_thread() {}

#[quarlo::main(threaded_scheduler)]
async fn bare_threaded_scheduler() {}

#[quarlo::main(basic_scheduler)]
async fn bare_basic_scheduler() {}

#[quarlo::main(current_thread)]
async fn bare_current_thread() {}

#[quarlo::test(single_threaded)]
async fn bare_single_threaded() {}

#[quarlo::main(Worker_Threads)]
async fn bare_option_name() {}

#[quarlo::main(crate)]
async fn bare_crate() {}

#[quarlo::main(foo, bar)]
async fn only_the_first() {}

#[quarlo::main(worker_threads = 0)]
fn not_async() {}

#[quarlo::test(foo = 1)]
fn test_not_async() {}

// A range without a start is an operand wherever rustc takes one: after a
// prefix operator, on the right of an operator, as a range's end. Each value
// is one expression, and no literal.
#[quarlo::main(worker_threads = .. ..)]
async fn range_of_full_range() {}

#[quarlo::main(worker_threads = .. ..=1)]
async fn range_to_range() {}

#[quarlo::main(worker_threads = ..=..)]
async fn inclusive_range_to_full_range() {}

#[quarlo::main(worker_threads = 1.. ..)]
async fn range_from_one_to_full_range() {}

#[quarlo::main(worker_threads = .. .. ..)]
async fn ranges_three_deep() {}

#[quarlo::main(worker_threads = &..)]
async fn borrowed_range() {}

#[quarlo::main(worker_threads = -..)]
async fn negated_range() {}

#[quarlo::main(worker_threads = !..)]
async fn inverted_range() {}

#[quarlo::main(worker_threads = 1 + ..2)]
async fn sum_with_range() {}

fn main() {
    unknown_name_value();
    unknown_bare();
    core_threads();
    core_threads_bare();
    value_not_literal();
    flavor_not_literal();
    arithmetic_not_literal();
    path_name_value();
    path_bare();
    list_form();
    bare_multi_thread();
    bare_threaded_scheduler();
    bare_basic_scheduler();
    bare_current_thread();
    bare_option_name();
    bare_crate();
    only_the_first();
    not_async();
    range_of_full_range();
    range_to_range();
    inclusive_range_to_full_range();
    range_from_one_to_full_range();
    ranges_three_deep();
    borrowed_range();
    negated_range();
    inverted_range();
    sum_with_range();
}
