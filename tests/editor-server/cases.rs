// Macro calls the editor-server comparison runs through both hosts: each
// `recording::NAME` is the product's macro `NAME`, recorded inside rustc
// (record.rs) and then expanded by the editor's macro server from the same
// input. Every call expands to nothing here, so names may repeat.

// The entry macros with their options.
#[recording::main]
async fn main() {}

#[recording::main(flavor = "current_thread", start_paused = true)]
pub(crate) async fn main() -> Result<(), Box<dyn std::error::Error>> {
    let x = 1;
    println!("{x}");
    Ok(())
}

#[recording::main(flavor = "multi_thread", worker_threads = 4, crate = "::my_rt")]
async fn main() {
    helper().await;
}

#[recording::main(flavor = "local", unhandled_panic = "shutdown_runtime")]
async fn main() {}

#[recording::main_rt(flavor = "current_thread")]
async fn main() -> u8 {
    0
}

#[recording::test]
async fn a_test() {}

/// Documented, with an attribute kept.
#[recording::test(flavor = "multi_thread", worker_threads = 2)]
#[ignore]
async fn another_test() -> Result<(), String> {
    assert_eq!(1 + 1, 2);
    Ok(())
}

#[recording::test_rt(start_paused = false, crate = "quarlo")]
async fn r#type<'a>(x: &'a u8) where u8: Copy {
    let _ = (x, 'c', b"bytes", 1.5e3, 0x1Fu8, r#"raw"#);
}

// Misused options and unsuitable functions: each gives one error, placed on
// the offending tokens, after the function built with the fallback.
#[recording::main(foo = 1)]
async fn main() {}

#[recording::main(flavor = "single_thread")]
async fn main() {}

#[recording::main(flavor = "current_thread", worker_threads = 2)]
async fn main() {}

#[recording::main(start_paused = "true", flavor = "current_thread")]
async fn main() {}

#[recording::main(flavor = "current_thread", flavor = "multi_thread")]
async fn main() {}

#[recording::main(crate = "not a path")]
async fn main() {}

#[recording::main]
fn main() {}

#[recording::main]
async fn main(argument: u8) {}

#[recording::main_rt]
async fn main() {}

#[recording::test]
#[test]
async fn twice() {}

#[recording::test]
async fn with_args(a: u8) {}

// The always-failing pair.
#[recording::main_fail]
async fn main() {}

#[recording::test_fail(flavor = "current_thread")]
async fn a_test() {}

// The select helpers.
recording::select_priv_declare_output_enum!(());
recording::select_priv_declare_output_enum!((_ _ _));
recording::select_priv_declare_output_enum!([a, b] trailing);
recording::select_priv_declare_output_enum!(x);
recording::select_priv_declare_output_enum!({
    _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
    _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _
});
recording::select_priv_clean_pattern!(Some(ref mut v));
recording::select_priv_clean_pattern!((ref a, mut b, &mut c, Foo { ref d, e: mut f, .. }));
recording::select_priv_clean_pattern!(x y z);

// Tokens that reach the macros through `macro_rules!` fragments, inside
// none-delimited groups.
macro_rules! through_fragments {
    ($p:pat, $e:expr, $t:ty) => {
        recording::select_priv_clean_pattern!($p);
        recording::select_priv_declare_output_enum!($e);
        #[recording::test]
        async fn fragments() -> $t {
            let _ = $e;
        }
    };
}
through_fragments!(Some(ref x), (a, b + c), ());

// A segment that some edition reserves, written raw; a block fragment after a
// where clause; a value fragment that is no literal, the error on its tokens.
#[recording::main(crate = "self::gen::r#try", flavor = "current_thread")]
async fn main() {}

macro_rules! where_and_values {
    ($b:block, $v:expr) => {
        #[recording::main(flavor = "current_thread")]
        async fn main() where u8: Copy $b

        #[recording::main(worker_threads = $v)]
        async fn main() {}
    };
}
where_and_values!({ let _ = 1; }, -"4");
