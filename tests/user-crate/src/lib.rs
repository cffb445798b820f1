//! Async helpers with entry points of their own, in the shapes users write:
//! a return value, a `Result` and `?`, parameters, an early `return`, a
//! function that never returns, a module without the prelude.

/// Reads `key=value` pairs.
pub async fn load(text: &str) -> Vec<(String, String)> {
    text.split(',')
        .filter_map(|pair| pair.split_once('='))
        .map(|(k, v)| (k.to_owned(), v.to_owned()))
        .collect()
}

/// Parses a thread count from the settings, blocking on its own runtime.
#[quarlo::main(flavor = "current_thread")]
pub async fn thread_count(text: &str) -> Result<usize, std::num::ParseIntError> {
    let settings = load(text).await;
    let Some((_, value)) = settings.iter().find(|(k, _)| k == "threads") else {
        return Ok(1);
    };
    let count = value.parse()?;
    Ok(count)
}

/// Never returns: the body diverges.
#[quarlo::main(flavor = "current_thread", start_paused = true)]
pub async fn forever() -> ! {
    loop {
        std::future::pending::<()>().await;
    }
}

#[cfg(quarlo_unstable)]
#[quarlo::main(flavor = "local", unhandled_panic = "shutdown_runtime")]
pub async fn on_local_runtime() -> u8 {
    async { 4 }.await
}

/// Entry points in a module without the prelude: they name the runtime from
/// the crate root.
#[no_implicit_prelude]
pub mod bare {
    /// A value computed on a runtime of its own.
    #[::quarlo::main(crate = "::quarlo", flavor = "current_thread")]
    pub async fn answer() -> u8 {
        42
    }

    /// The same on the local runtime.
    #[cfg(quarlo_unstable)]
    #[::quarlo::main(crate = "::quarlo", flavor = "local")]
    pub async fn answer_locally() -> u8 {
        42
    }

    #[cfg(test)]
    mod tests {
        #[::quarlo::test(crate = "::quarlo")]
        async fn runs_without_the_prelude() {
            ::core::assert_eq!(::quarlo::runtime::recorded()[0], "new_current_thread");
        }
    }
}

#[cfg(test)]
mod tests {
    use super::*;

    #[test]
    fn entry_points_run_their_bodies() {
        assert_eq!(thread_count("threads=8"), Ok(8));
        assert_eq!(thread_count("other=1"), Ok(1));
        assert!(thread_count("threads=x").is_err());
    }

    #[cfg(quarlo_unstable)]
    #[test]
    fn local_flavor_without_the_prelude() {
        assert_eq!(bare::answer_locally(), 42);
    }

    #[cfg(quarlo_unstable)]
    #[test]
    fn local_flavor_builds_a_local_runtime() {
        quarlo::runtime::take_recorded();
        assert_eq!(on_local_runtime(), 4);
        assert_eq!(
            quarlo::runtime::take_recorded(),
            [
                "new_current_thread",
                "unhandled_panic(ShutdownRuntime)",
                "enable_all",
                "build_local",
                "block_on"
            ]
        );
    }
}
