//! Entry points in the shapes users write, under clippy's strictest groups.

/// The value of `key` in `text`, a comma-separated list of `key=value`.
pub async fn setting(text: &str, key: &str) -> Option<String> {
    core::future::ready(()).await;
    text.split(',')
        .filter_map(|pair| pair.split_once('='))
        .find(|&(name, _)| name == key)
        .map(|(_, value)| value.to_owned())
}

/// The thread count in `text`, read on a runtime of its own.
///
/// # Errors
///
/// When the count is not a number.
#[quarlo::main(flavor = "current_thread")]
pub async fn thread_count(text: &str) -> Result<usize, core::num::ParseIntError> {
    let Some(value) = setting(text, "threads").await else {
        return Ok(1);
    };
    let count = value.parse()?;
    Ok(count)
}

/// Reads the settings on two worker threads.
#[quarlo::main(worker_threads = 2)]
pub async fn on_two_workers() {
    setting("a=b", "a").await;
}

/// Never returns.
#[quarlo::main(flavor = "current_thread", start_paused = true)]
pub async fn forever() -> ! {
    loop {
        core::future::pending::<()>().await;
    }
}

/// Runs on a runtime that stays on this thread.
#[cfg(quarlo_unstable)]
#[must_use]
#[quarlo::main(flavor = "local", unhandled_panic = "shutdown_runtime")]
pub async fn on_local_runtime() -> Option<String> {
    setting("mode=local", "mode").await
}

/// Names the runtime crate explicitly.
#[must_use]
#[quarlo::main(crate = "quarlo", flavor = "current_thread")]
pub async fn named_runtime() -> bool {
    setting("named=yes", "named").await.is_some()
}

#[cfg(test)]
mod tests {
    use super::setting;

    #[quarlo::test]
    async fn plain() {
        assert_eq!(setting("a=1", "a").await.as_deref(), Some("1"));
    }

    #[quarlo::test(start_paused = true)]
    async fn returning_result() -> Result<(), String> {
        setting("a=1", "b").await.map_or(Ok(()), Err)
    }

    #[quarlo::test(flavor = "multi_thread", worker_threads = 1)]
    async fn on_one_worker() {
        assert!(setting("", "a").await.is_none());
    }
}
