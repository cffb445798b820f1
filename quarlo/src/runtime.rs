//! The runtime builder and the runtimes it builds. Every runtime runs its
//! future on the thread that calls `block_on`; the multi-thread flavor is
//! accepted and recorded but runs the same way.
//!
//! Each builder call and each `block_on` is written to a per-thread log, in
//! call order, so a test can check the exact chain that generated code ran:
//! see [`recorded`] and [`take_recorded`].

use std::cell::RefCell;
use std::future::Future;
use std::io;

thread_local! {
    static RECORDED: RefCell<Vec<String>> = const { RefCell::new(Vec::new()) };
}

fn record(entry: String) {
    RECORDED.with(|log| log.borrow_mut().push(entry));
}

/// The builder calls and `block_on` calls made on this thread so far, oldest
/// first, without clearing them.
///
/// Entries are the method name, with the argument where there is one:
/// `"new_multi_thread"`, `"new_current_thread"`, `"worker_threads(4)"`,
/// `"start_paused(true)"`, `"unhandled_panic(ShutdownRuntime)"`,
/// `"enable_all"`, `"build"`, `"build_local"`, `"block_on"`.
///
/// The log is per thread, so tests that run in parallel each see only their
/// own calls. A `#[quarlo::test]` function builds its runtime on the test's
/// thread, so the test can read the log after its body has run:
///
/// ```
/// quarlo::runtime::take_recorded();
/// quarlo::runtime::Builder::new_current_thread()
///     .start_paused(true)
///     .enable_all()
///     .build()
///     .unwrap()
///     .block_on(async {});
/// assert_eq!(
///     quarlo::runtime::take_recorded(),
///     ["new_current_thread", "start_paused(true)", "enable_all", "build", "block_on"]
/// );
/// ```
pub fn recorded() -> Vec<String> {
    RECORDED.with(|log| log.borrow().clone())
}

/// Like [`recorded`], and empties this thread's log.
pub fn take_recorded() -> Vec<String> {
    RECORDED.with(|log| std::mem::take(&mut *log.borrow_mut()))
}

/// What a runtime does when a task panics and nobody handles the panic.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum UnhandledPanic {
    /// Keep running; the panic is reported to whoever waits on the task.
    Ignore,
    /// Shut the runtime down.
    ShutdownRuntime,
}

/// Which kind of runtime a [`Builder`] makes.
#[derive(Clone, Copy, Debug, PartialEq, Eq)]
pub enum RuntimeFlavor {
    CurrentThread,
    MultiThread,
}

/// Configures and builds a runtime. Every method is recorded (see
/// [`recorded`]).
#[derive(Debug)]
pub struct Builder {
    flavor: RuntimeFlavor,
    worker_threads: Option<usize>,
    start_paused: bool,
    unhandled_panic: UnhandledPanic,
    enable_all: bool,
}

impl Builder {
    fn new(flavor: RuntimeFlavor) -> Builder {
        Builder {
            flavor,
            worker_threads: None,
            start_paused: false,
            unhandled_panic: UnhandledPanic::Ignore,
            enable_all: false,
        }
    }

    /// A builder for a runtime that runs everything on the current thread.
    pub fn new_current_thread() -> Builder {
        record("new_current_thread".to_owned());
        Builder::new(RuntimeFlavor::CurrentThread)
    }

    /// A builder for the multi-thread runtime.
    #[cfg(feature = "rt-multi-thread")]
    pub fn new_multi_thread() -> Builder {
        record("new_multi_thread".to_owned());
        Builder::new(RuntimeFlavor::MultiThread)
    }

    /// Sets the number of worker threads.
    ///
    /// # Panics
    ///
    /// When `count` is 0.
    pub fn worker_threads(&mut self, count: usize) -> &mut Self {
        record(format!("worker_threads({count})"));
        assert!(count > 0, "worker threads cannot be set to 0");
        self.worker_threads = Some(count);
        self
    }

    /// Starts the runtime's clock paused.
    pub fn start_paused(&mut self, paused: bool) -> &mut Self {
        record(format!("start_paused({paused})"));
        self.start_paused = paused;
        self
    }

    /// Chooses what happens when a task panics unhandled.
    pub fn unhandled_panic(&mut self, behavior: UnhandledPanic) -> &mut Self {
        record(format!("unhandled_panic({behavior:?})"));
        self.unhandled_panic = behavior;
        self
    }

    /// Enables every driver (I/O and time).
    pub fn enable_all(&mut self) -> &mut Self {
        record("enable_all".to_owned());
        self.enable_all = true;
        self
    }

    /// Builds the runtime.
    pub fn build(&mut self) -> io::Result<Runtime> {
        record("build".to_owned());
        Ok(Runtime {
            flavor: self.flavor,
        })
    }

    /// Builds a runtime that stays on the thread that built it.
    #[cfg(quarlo_unstable)]
    pub fn build_local(&mut self, options: LocalOptions) -> io::Result<LocalRuntime> {
        record("build_local".to_owned());
        let _ = options;
        Ok(LocalRuntime {
            _not_send: std::marker::PhantomData,
        })
    }
}

/// A built runtime.
#[derive(Debug)]
pub struct Runtime {
    flavor: RuntimeFlavor,
}

impl Runtime {
    /// The flavor this runtime was built with.
    pub fn flavor(&self) -> RuntimeFlavor {
        self.flavor
    }

    /// Runs `future` to completion on the current thread, parking the thread
    /// while the future waits, and returns its output.
    pub fn block_on<F: Future>(&self, future: F) -> F::Output {
        record("block_on".to_owned());
        crate::executor::block_on(future)
    }
}

/// Options of [`Builder::build_local`]; none can be set yet.
#[cfg(quarlo_unstable)]
#[derive(Debug, Default)]
pub struct LocalOptions {
    _private: (),
}

/// A runtime bound to the thread that built it.
#[cfg(quarlo_unstable)]
#[derive(Debug)]
pub struct LocalRuntime {
    _not_send: std::marker::PhantomData<*const ()>,
}

#[cfg(quarlo_unstable)]
impl LocalRuntime {
    /// Runs `future` to completion on the current thread and returns its
    /// output.
    pub fn block_on<F: Future>(&self, future: F) -> F::Output {
        record("block_on".to_owned());
        crate::executor::block_on(future)
    }
}
