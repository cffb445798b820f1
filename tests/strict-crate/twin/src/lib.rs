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
pub fn thread_count(text: &str) -> Result<usize, core::num::ParseIntError> {
    let body = async {
        let Some(value) = setting(text, "threads").await else {
            return Ok(1);
        };
        let count = value.parse()?;
        Ok(count)
    };
    #[cfg(all())]
    {
        return quarlo::runtime::Builder::new_current_thread()
            .enable_all()
            .build()
            .expect("Failed building the Runtime")
            .block_on(body);
    }
    #[cfg(not(all()))]
    {
        ::core::panic!("fell through checks")
    }
}

/// Reads the settings on two worker threads.
pub fn on_two_workers() {
    let body = async {
        setting("a=b", "a").await;
    };
    #[cfg(all())]
    {
        return quarlo::runtime::Builder::new_multi_thread()
            .worker_threads(2usize)
            .enable_all()
            .build()
            .expect("Failed building the Runtime")
            .block_on(body);
    }
    #[cfg(not(all()))]
    {
        ::core::panic!("fell through checks")
    }
}

/// Never returns.
pub fn forever() -> ! {
    let body = async {
        loop {
            core::future::pending::<()>().await;
        }
    };
    #[cfg(all())]
    {
        quarlo::runtime::Builder::new_current_thread()
            .start_paused(true)
            .enable_all()
            .build()
            .expect("Failed building the Runtime")
            .block_on(body)
    }
    #[cfg(not(all()))]
    {
        ::core::panic!("fell through checks")
    }
}

/// Runs on a runtime that stays on this thread.
#[cfg(quarlo_unstable)]
#[must_use]
pub fn on_local_runtime() -> Option<String> {
    let body = async { setting("mode=local", "mode").await };
    #[cfg(not(quarlo_unstable))]
    ::core::compile_error!(
        "The local runtime flavor is only available when `quarlo_unstable` is set."
    );
    #[cfg(all(quarlo_unstable))]
    {
        return quarlo::runtime::Builder::new_current_thread()
            .unhandled_panic(quarlo::runtime::UnhandledPanic::ShutdownRuntime)
            .enable_all()
            .build_local(::core::default::Default::default())
            .expect("Failed building the Runtime")
            .block_on(body);
    }
    #[cfg(not(all(quarlo_unstable)))]
    {
        ::core::panic!("fell through checks")
    }
}

/// Names the runtime crate explicitly.
#[must_use]
pub fn named_runtime() -> bool {
    let body = async { setting("named=yes", "named").await.is_some() };
    #[cfg(all())]
    {
        return quarlo::runtime::Builder::new_current_thread()
            .enable_all()
            .build()
            .expect("Failed building the Runtime")
            .block_on(body);
    }
    #[cfg(not(all()))]
    {
        ::core::panic!("fell through checks")
    }
}

#[cfg(test)]
mod tests {
    use super::setting;

    #[::core::prelude::v1::test]
    fn plain() {
        let body = async {
            assert_eq!(setting("a=1", "a").await.as_deref(), Some("1"));
        };
        quarlo::pin!(body);
        let body: ::core::pin::Pin<&mut dyn ::core::future::Future<Output = ()>> = body;
        #[cfg(all())]
        {
            return quarlo::runtime::Builder::new_current_thread()
                .enable_all()
                .build()
                .expect("Failed building the Runtime")
                .block_on(body);
        }
        #[cfg(not(all()))]
        {
            ::core::panic!("fell through checks")
        }
    }

    #[::core::prelude::v1::test]
    fn returning_result() -> Result<(), String> {
        let body = async { setting("a=1", "b").await.map_or(Ok(()), Err) };
        quarlo::pin!(body);
        let body: ::core::pin::Pin<&mut dyn ::core::future::Future<Output = Result<(), String>>> =
            body;
        #[cfg(all())]
        {
            return quarlo::runtime::Builder::new_current_thread()
                .start_paused(true)
                .enable_all()
                .build()
                .expect("Failed building the Runtime")
                .block_on(body);
        }
        #[cfg(not(all()))]
        {
            ::core::panic!("fell through checks")
        }
    }

    #[::core::prelude::v1::test]
    fn on_one_worker() {
        let body = async {
            assert!(setting("", "a").await.is_none());
        };
        quarlo::pin!(body);
        let body: ::core::pin::Pin<&mut dyn ::core::future::Future<Output = ()>> = body;
        #[cfg(all())]
        {
            return quarlo::runtime::Builder::new_multi_thread()
                .worker_threads(1usize)
                .enable_all()
                .build()
                .expect("Failed building the Runtime")
                .block_on(body);
        }
        #[cfg(not(all()))]
        {
            ::core::panic!("fell through checks")
        }
    }
}
