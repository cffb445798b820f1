// Options forwarded as `$m:meta` fragments that are wrong: one error per
// call, on the user's tokens where the macro is called.
#![allow(dead_code)]

macro_rules! main_with {
    ($name:ident, $($m:meta),*) => {
        #[quarlo::main($($m),*)]
        async fn $name() {}
    };
}

main_with!(unknown, foo = 1);
main_with!(old_name, flavor = "single_thread");
main_with!(bare, multi_thread);
main_with!(second_bad, flavor = "current_thread", worker_threads = 2);
main_with!(not_a_path, crate = "€");
main_with!(list_form, flavor("current_thread"));
main_with!(twice, flavor = "current_thread", flavor = "local");

macro_rules! passed_on {
    ($name:ident, $m:meta) => {
        main_with!($name, $m);
    };
}
passed_on!(forwarded_twice, start_paused = 1);

fn main() {
    unknown();
    old_name();
    bare();
    second_bad();
    not_a_path();
    list_form();
    twice();
    forwarded_twice();
}
