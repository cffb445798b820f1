//! Self-tests of the stand-in runtime: the builder's call log, the `block_on`
//! executor and `pin!`.
#![cfg(feature = "rt-multi-thread")]

use std::future::Future;
use std::pin::Pin;
use std::sync::mpsc;
use std::task::{Context, Poll, Waker};
use std::thread;
use std::time::Duration;

use quarlo::runtime::{self, Builder, RuntimeFlavor, UnhandledPanic};

#[test]
fn builder_calls_are_recorded_in_call_order() {
    type Chain = fn() -> RuntimeFlavor;
    let cases: [(Chain, RuntimeFlavor, &[&str]); 4] = [
        (
            || Builder::new_current_thread().build().unwrap().flavor(),
            RuntimeFlavor::CurrentThread,
            &["new_current_thread", "build"],
        ),
        (
            || {
                let rt = Builder::new_multi_thread()
                    .worker_threads(4)
                    .enable_all()
                    .build();
                rt.unwrap().flavor()
            },
            RuntimeFlavor::MultiThread,
            &[
                "new_multi_thread",
                "worker_threads(4)",
                "enable_all",
                "build",
            ],
        ),
        (
            // Settings are logged as called, not in any fixed order.
            || {
                let mut builder = Builder::new_current_thread();
                builder.unhandled_panic(UnhandledPanic::ShutdownRuntime);
                builder.start_paused(true).enable_all();
                builder.start_paused(false);
                builder.build().unwrap().flavor()
            },
            RuntimeFlavor::CurrentThread,
            &[
                "new_current_thread",
                "unhandled_panic(ShutdownRuntime)",
                "start_paused(true)",
                "enable_all",
                "start_paused(false)",
                "build",
            ],
        ),
        (
            || {
                let rt = Builder::new_current_thread()
                    .unhandled_panic(UnhandledPanic::Ignore)
                    .build()
                    .unwrap();
                assert_eq!(rt.block_on(async { 7 }), 7);
                rt.block_on(async {});
                rt.flavor()
            },
            RuntimeFlavor::CurrentThread,
            &[
                "new_current_thread",
                "unhandled_panic(Ignore)",
                "build",
                "block_on",
                "block_on",
            ],
        ),
    ];
    for (chain, flavor, expected) in cases {
        runtime::take_recorded();
        assert_eq!(chain(), flavor);
        assert_eq!(runtime::recorded(), expected, "recorded() reads the log");
        assert_eq!(
            runtime::take_recorded(),
            expected,
            "take_recorded() returns the log"
        );
        assert!(
            runtime::recorded().is_empty(),
            "take_recorded() empties the log"
        );
    }
}

#[test]
fn the_log_belongs_to_the_thread_that_built() {
    runtime::take_recorded();
    Builder::new_current_thread().build().unwrap();
    let other = thread::spawn(|| {
        Builder::new_multi_thread().build().unwrap();
        runtime::take_recorded()
    });
    assert_eq!(other.join().unwrap(), ["new_multi_thread", "build"]);
    assert_eq!(runtime::take_recorded(), ["new_current_thread", "build"]);
}

#[test]
#[should_panic(expected = "worker threads cannot be set to 0")]
fn zero_worker_threads_are_refused() {
    Builder::new_multi_thread().worker_threads(0);
}

/// Returns `Pending` `remaining` times, waking itself each time, then the
/// number of polls it took; polling it again after that is a bug.
struct SelfWaking {
    remaining: usize,
    polls: usize,
    done: bool,
}

impl Future for SelfWaking {
    type Output = usize;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<usize> {
        assert!(!self.done, "polled after completion");
        self.polls += 1;
        if self.remaining == 0 {
            self.done = true;
            return Poll::Ready(self.polls);
        }
        self.remaining -= 1;
        cx.waker().wake_by_ref();
        Poll::Pending
    }
}

#[test]
fn block_on_polls_again_after_each_wake() {
    let rt = Builder::new_current_thread().build().unwrap();
    for pending in [0, 1, 5, 100] {
        let future = SelfWaking {
            remaining: pending,
            polls: 0,
            done: false,
        };
        assert_eq!(
            rt.block_on(future),
            pending + 1,
            "polls for {pending} pendings"
        );
    }
}

/// Pending until another thread has sent its waker back and woken it.
struct WokenFromElsewhere {
    wakers: mpsc::Sender<Waker>,
    sent: bool,
    done: mpsc::Receiver<()>,
}

impl Future for WokenFromElsewhere {
    type Output = ();

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<()> {
        if self.done.try_recv().is_ok() {
            return Poll::Ready(());
        }
        if !self.sent {
            self.sent = true;
            self.wakers.send(cx.waker().clone()).unwrap();
        }
        Poll::Pending
    }
}

#[test]
fn block_on_sleeps_until_another_thread_wakes_it() {
    let (wakers_tx, wakers_rx) = mpsc::channel::<Waker>();
    let (done_tx, done_rx) = mpsc::channel();
    let waker_thread = thread::spawn(move || {
        let waker = wakers_rx.recv().unwrap();
        thread::sleep(Duration::from_millis(20));
        done_tx.send(()).unwrap();
        waker.wake();
    });
    let future = WokenFromElsewhere {
        wakers: wakers_tx,
        sent: false,
        done: done_rx,
    };
    Builder::new_multi_thread()
        .build()
        .unwrap()
        .block_on(future);
    waker_thread.join().unwrap();
}

#[test]
fn pin_shadows_locals_with_pinned_references() {
    let rt = Builder::new_current_thread().build().unwrap();

    // The form generated test functions use: pin, then coerce to a trait object.
    let body = async { 40 + 2 };
    quarlo::pin!(body);
    let body: Pin<&mut dyn Future<Output = i32>> = body;
    assert_eq!(rt.block_on(body), 42);

    // Several names at once, and the `let` form; a pinned future can be
    // polled by reference and still owns its state.
    let a = SelfWaking {
        remaining: 2,
        polls: 0,
        done: false,
    };
    let b = async { 1 };
    quarlo::pin!(a, b);
    assert_eq!(rt.block_on(a.as_mut()), 3);
    assert_eq!(rt.block_on(b), 1);
    quarlo::pin! {
        let c = async { "c" };
    }
    assert_eq!(rt.block_on(c), "c");
}

#[cfg(quarlo_unstable)]
#[test]
fn local_runtime_is_built_and_recorded() {
    runtime::take_recorded();
    let rt = Builder::new_current_thread()
        .enable_all()
        .build_local(Default::default())
        .unwrap();
    assert_eq!(rt.block_on(async { 3 }), 3);
    assert_eq!(
        runtime::take_recorded(),
        [
            "new_current_thread",
            "enable_all",
            "build_local",
            "block_on"
        ]
    );
}
