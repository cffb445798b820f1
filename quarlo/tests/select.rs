//! Run tests of `select!`: which branch wins, disabled branches, `else`,
//! binding modifiers in patterns, and the widest select.
#![cfg(feature = "rt")]
#![deny(warnings)]

use std::cell::RefCell;
use std::future::{pending, Future};
use std::pin::Pin;
use std::task::{Context, Poll};

use quarlo::select;

fn run<F: Future>(future: F) -> F::Output {
    quarlo::runtime::Builder::new_current_thread()
        .build()
        .unwrap()
        .block_on(future)
}

/// Returns `Pending` `polls` times, waking itself each time, then `value`.
/// A select must never poll it again after that.
struct After<T> {
    polls: usize,
    value: Option<T>,
}

fn after<T>(polls: usize, value: T) -> After<T> {
    After {
        polls,
        value: Some(value),
    }
}

impl<T> Unpin for After<T> {}

impl<T> Future for After<T> {
    type Output = T;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<T> {
        if self.polls == 0 {
            return Poll::Ready(self.value.take().expect("polled after completion"));
        }
        self.polls -= 1;
        cx.waker().wake_by_ref();
        Poll::Pending
    }
}

#[test]
fn the_first_branch_to_complete_wins() {
    // (polls of each branch, expected winner); ties go to the branch written first.
    let two: [([usize; 2], &str); 3] = [([0, 3], "a"), ([3, 1], "b"), ([2, 2], "a")];
    for (polls, winner) in two {
        let got = run(async {
            select! {
                v = after(polls[0], "a") => v,
                v = after(polls[1], "b") => v,
            }
        });
        assert_eq!(got, winner, "two branches polled {polls:?}");
    }

    let three: [([usize; 3], usize); 4] = [
        ([5, 1, 3], 1),
        ([4, 4, 0], 2),
        ([0, 0, 0], 0),
        ([9, 2, 2], 1),
    ];
    for (polls, winner) in three {
        // Each handler has its own form: block without comma, expression, block.
        let got = run(async {
            select! {
                v = after(polls[0], 0usize) => { v }
                v = after(polls[1], 1usize) => v,
                v = after(polls[2], 2usize) => { assert_eq!(v, 2); v },
            }
        });
        assert_eq!(got, winner, "three branches polled {polls:?}");
    }
}

#[test]
fn a_branch_whose_output_does_not_match_is_disabled() {
    // The fast branch completes with `None`; the others keep going and the
    // fast one is not polled again (it would panic).
    let got = run(async {
        select! {
            Some(v) = after(0, None::<u8>) => v,
            v = pending::<u8>() => v,
            v = after(3, 30) => v,
        }
    });
    assert_eq!(got, 30);

    // A non-matching branch and a matching one complete in the same poll.
    let got = run(async {
        select! {
            Ok(v) = after(1, Err::<u8, u8>(1)) => v,
            Err(v) = after(1, Err::<u8, u8>(2)) => v + 100,
        }
    });
    assert_eq!(got, 102);

    // A pattern with alternatives matches through any one of them.
    for (value, expected) in [(3, 9), (2, 0), (1, 0)] {
        let got = run(async {
            select! {
                Some(1) | Some(2) = after(0, Some(value)) => 0,
                v = after(1, 9) => v,
            }
        });
        assert_eq!(got, expected, "first branch completed with Some({value})");
    }
}

#[test]
fn else_runs_once_every_branch_is_disabled() {
    let got = run(async {
        select! {
            Some(v) = after(2, None::<i32>) => v,
            Ok(v) = after(0, Err::<i32, ()>(())) => v,
            else => -1,
        }
    });
    assert_eq!(got, -1);

    // `else` is not taken while a branch can still match.
    let got = run(async {
        select! {
            Some(v) = after(0, None::<i32>) => v,
            Some(v) = after(4, Some(4)) => v,
            else => { -1 }
        }
    });
    assert_eq!(got, 4);
}

#[test]
#[should_panic(expected = "all branches are disabled and there is no else branch")]
fn no_else_and_every_branch_disabled_panics() {
    run(async {
        select! {
            Some(v) = after(0, None::<i32>) => v,
            Some(v) = after(1, None::<i32>) => v,
        }
    });
}

#[test]
fn binding_modifiers_apply_to_the_users_pattern() {
    // `mut` and `ref mut` bind the moved output; testing for a match must not
    // try to move out of or mutably borrow the output.
    let got = run(async {
        select! {
            Some(mut s) = after(1, Some(String::from("a"))) => {
                s.push('b');
                s
            }
        }
    });
    assert_eq!(got, "ab");

    let got = run(async {
        select! {
            (ref a, mut n, Some(ref mut s)) = after(0, (String::from("x"), 1, Some(String::new()))) => {
                n += 1;
                s.push_str(a);
                format!("{s}{n}")
            }
        }
    });
    assert_eq!(got, "x2");

    // Modifiers inside a pattern that does not match still disable the branch.
    let got = run(async {
        select! {
            Some(ref mut s) = after(0, None::<String>) => s.len(),
            [first, mut rest @ ..] = after(1, [1usize, 2, 3]) => {
                rest[0] += first;
                rest.iter().sum()
            }
        }
    });
    assert_eq!(got, 6);
}

/// Records its label when dropped.
struct Tracked<'a> {
    label: &'static str,
    log: &'a RefCell<Vec<&'static str>>,
    polls: usize,
}

impl Future for Tracked<'_> {
    type Output = &'static str;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<&'static str> {
        if self.polls == 0 {
            return Poll::Ready(self.label);
        }
        self.polls -= 1;
        cx.waker().wake_by_ref();
        Poll::Pending
    }
}

impl Drop for Tracked<'_> {
    fn drop(&mut self) {
        self.log.borrow_mut().push(self.label);
    }
}

#[test]
fn handlers_run_after_the_futures_are_dropped() {
    let log = RefCell::new(Vec::new());
    let mut counter = 0;
    run(async {
        select! {
            v = Tracked { label: "slow", log: &log, polls: 5 } => log.borrow_mut().push(v),
            v = Tracked { label: "fast", log: &log, polls: 1 } => log.borrow_mut().push(v),
            // This future borrows `counter` mutably; its handler may use it.
            () = async { counter += 1; pending::<()>().await } => counter += 10,
        }
        // The handler awaits: it runs in the enclosing async block.
        select! {
            v = async { counter } => { after(2, ()).await; counter = v * 2; }
        }
    });
    // Both futures are dropped (in either order) before the winner's handler.
    let mut log = log.into_inner();
    assert_eq!(log.pop(), Some("fast"), "the handler comes last");
    log.sort_unstable();
    assert_eq!(log, ["fast", "slow"]);
    assert_eq!(counter, 2);
}

/// A select with one branch per literal: branch `n` completes after `n` polls
/// with `Some(n)` if `n` is `$hit`, else with `None`.
macro_rules! select_over {
    ($hit:expr; $($n:literal)*) => {
        run(async {
            select! {
                $( Some(v) = after($n, ($n == $hit).then_some($n)) => v, )*
                else => usize::MAX,
            }
        })
    };
}

#[test]
fn widest_selects_use_every_mask_bit() {
    // Nine branches need a 16-bit mask.
    assert_eq!(select_over!(8; 0 1 2 3 4 5 6 7 8), 8);
    assert_eq!(select_over!(99; 0 1 2 3 4 5 6 7 8), usize::MAX);

    // Sixty-four branches: 63 are disabled one by one before the last matches.
    macro_rules! sixty_four {
        ($hit:expr) => {
            select_over!($hit;
                0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 29 30 31
                32 33 34 35 36 37 38 39 40 41 42 43 44 45 46 47 48 49 50 51 52 53 54 55 56 57 58 59
                60 61 62 63)
        };
    }
    assert_eq!(sixty_four!(63), 63);
    assert_eq!(sixty_four!(40), 40);
    assert_eq!(sixty_four!(99), usize::MAX);
}

#[test]
fn a_false_precondition_disables_its_branch_from_the_start() {
    // (preconditions of the two branches, expected result); the first branch
    // would win whenever it is enabled.
    let cases: [([bool; 2], i32); 4] = [
        ([true, true], 1),
        ([false, true], 2),
        ([true, false], 1),
        ([false, false], -1),
    ];
    for (enabled, expected) in cases {
        let polled = RefCell::new(Vec::new());
        let got = run(async {
            select! {
                v = async { polled.borrow_mut().push(1); 1 }, if enabled[0] => v,
                v = async { polled.borrow_mut().push(2); after(2, 2).await }, if enabled[1] => { v }
                else => -1,
            }
        });
        assert_eq!(got, expected, "preconditions {enabled:?}");
        // A disabled branch's future is never polled.
        for (branch, on) in enabled.iter().enumerate() {
            let was_polled = polled.borrow().contains(&(branch as i32 + 1));
            assert!(
                *on || !was_polled,
                "branch {branch} with preconditions {enabled:?}"
            );
        }
    }

    // The conditions are evaluated once, before any future is created.
    let log = RefCell::new(Vec::new());
    let note = |what: &'static str, value: bool| {
        log.borrow_mut().push(what);
        value
    };
    let got = run(async {
        select! {
            v = async { note("future a", true); 'a' }, if note("condition a", false) => v,
            v = async { note("future b", true); 'b' }, if note("condition b", true) => v,
        }
    });
    assert_eq!(got, 'b');
    assert_eq!(*log.borrow(), ["condition a", "condition b", "future b"]);
}

#[test]
#[should_panic(expected = "all branches are disabled and there is no else branch")]
fn every_precondition_false_and_no_else_panics() {
    run(async {
        select! {
            v = async { 1 }, if false => v,
            v = async { 2 }, if 1 > 2 => v,
        }
    });
}

#[test]
fn biased_selects_poll_in_the_order_written() {
    let got = run(async {
        select! {
            biased;
            v = after(1, "first") => v,
            v = after(1, "second") => v,
        }
    });
    assert_eq!(got, "first");

    let got = run(async {
        select! {
            biased;
            v = after(0, 1), if false => v,
            v = after(3, 2) => { v * 10 }
            else => 0,
        }
    });
    assert_eq!(got, 20);
}

/// A select whose handlers, futures, patterns and preconditions arrive as
/// fragments of a user's macro: none-delimited groups to `select!`.
macro_rules! forwarded {
    ($p:pat, $f:expr, $c:expr, $h:expr, $e:expr) => {
        run(async {
            select! {
                $p = $f, if $c => $h,
                _ = after(5, ()) => $e,
            }
        })
    };
    (@short $f:expr => $h:expr) => {
        run(async {
            select! { _ = $f => $h }
        })
    };
}

#[test]
fn handlers_may_arrive_as_expression_fragments() {
    assert_eq!(forwarded!(@short async { 1 } => 7), 7);
    // A block handler passed as an expression is still one expression.
    assert_eq!(forwarded!(@short async { 1 } => { 3 + 4 }), 7);
    assert_eq!(
        forwarded!(Some(_), after(1, Some(2)), true, "hit", "miss"),
        "hit"
    );
    assert_eq!(
        forwarded!(Some(_), after(1, Some(2)), false, "hit", "miss"),
        "miss"
    );
    assert_eq!(
        forwarded!(Some(_), after(1, None::<u8>), true, { "hit" }, { "miss" }),
        "miss"
    );
}
