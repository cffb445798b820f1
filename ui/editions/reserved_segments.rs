// Entry points whose `crate = "…"` paths name modules after words that some
// edition reserves. Each crate beside this file builds it in one edition, and
// the macro's tokens keep that edition wherever it is called: the code the
// entry points generate is read as that edition reads it.

/// Declares module `$module` with the runtime under reserved names and entry
/// points that reach it through them, each as it would be written in this
/// crate's edition.
#[macro_export]
macro_rules! reserved_segments {
    ($module:ident) => {
        pub mod $module {
            // `gen` is reserved from the 2024 edition on; `async`, `await`,
            // `dyn` and `try` from 2018 on, so they are written raw.
            pub mod r#gen {
                pub use ::quarlo::*;
                pub mod r#try {
                    pub use ::quarlo::*;
                }
            }
            pub mod r#async {
                pub mod r#dyn {
                    pub mod r#await {
                        pub use ::quarlo::*;
                    }
                }
            }

            #[quarlo::main(crate = "gen", flavor = "current_thread")]
            pub async fn gen_alone() {}

            #[quarlo::main(crate = "self :: gen::r#try", flavor = "current_thread")]
            pub async fn gen_then_try() {}

            #[quarlo::main(crate = "r#gen::r#try", flavor = "current_thread")]
            pub async fn gen_written_raw() {}

            #[quarlo::main(crate = "r#async::r#dyn::r#await", flavor = "current_thread")]
            pub async fn older_keywords() {}

            pub mod inner {
                #[quarlo::main(crate = "super::gen", flavor = "current_thread")]
                pub async fn gen_after_super() {}
            }

            /// Every entry point above.
            pub const ENTRY_POINTS: [fn(); 5] = [
                gen_alone,
                gen_then_try,
                gen_written_raw,
                older_keywords,
                inner::gen_after_super,
            ];
        }
    };
}
