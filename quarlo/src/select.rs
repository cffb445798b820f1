//! `select!`: waits on several futures at once and runs the handler of the
//! first one that completes with an output matching its pattern.

use std::future::Future;
use std::pin::Pin;
use std::task::{Context, Poll};

/// A future that calls its closure on every poll.
pub struct PollFn<F>(F);

/// The closure is never pinned, so the future may move between polls.
impl<F> Unpin for PollFn<F> {}

/// A future whose `poll` is `f`.
pub fn poll_fn<T, F: FnMut(&mut Context<'_>) -> Poll<T>>(f: F) -> PollFn<F> {
    PollFn(f)
}

impl<T, F: FnMut(&mut Context<'_>) -> Poll<T>> Future for PollFn<F> {
    type Output = T;

    fn poll(mut self: Pin<&mut Self>, cx: &mut Context<'_>) -> Poll<T> {
        (self.0)(cx)
    }
}

/// Waits on several futures at once, in one task, and runs the handler of
/// the first branch whose future completes with an output that matches the
/// branch's pattern.
///
/// ```
/// # quarlo::runtime::Builder::new_current_thread().build().unwrap().block_on(async {
/// let picked = quarlo::select! {
///     Some(v) = async { None::<i32> } => v,
///     Ok(v) = async { Ok::<i32, ()>(2) } => v * 10,
///     else => 0,
/// };
/// assert_eq!(picked, 20);
/// # });
/// ```
///
/// Each branch is `pattern = future => handler`, separated by commas (the
/// comma after a block handler may be left out); `else => handler` may come
/// last. A branch may carry a precondition, `pattern = future, if condition
/// => handler`: the conditions are evaluated once, in the order written,
/// before any future is created, and a branch whose condition is false is
/// disabled from the start (its future is still created, and dropped
/// without being polled).
///
/// Every time the select is polled, it polls each enabled branch's future
/// once, in the order written. When a future completes, its branch is
/// disabled; if the output matches the pattern, the other futures are dropped
/// and the output is moved into the pattern for the handler, otherwise the
/// remaining branches keep going. When every branch is disabled, the `else`
/// handler runs; without an `else` the select panics.
///
/// The select may start with `biased;`. This stand-in always polls in the
/// order written, so that tests are deterministic, and accepts `biased;` so
/// that code written for the real runtime compiles unchanged.
///
/// The handlers run in the enclosing async context after the futures are
/// dropped, so they may use `.await`, `return`, `break` and `continue`, and
/// may touch what the futures borrowed. A select holds at most 64 branches.
#[macro_export]
macro_rules! select {
    // Finished reading: every branch is `(index tokens) pattern = future if
    // condition => handler ,`, and the `else` handler comes last.
    (@done { ( $($count:tt)* ) $( ( $($skip:tt)* ) $bind:tt = $fut:tt if $cond:tt => $handle:tt , )+ } $else:expr) => {{
        #[allow(dead_code)]
        mod __select_util {
            $crate::__private::select_priv_declare_output_enum!( ( $($count)* ) );
        }
        #[allow(unused_mut)]
        let mut __select_output = {
            let mut __select_disabled: __select_util::Mask = 0;
            $(
                if !$cond {
                    __select_disabled |= 1 << (0u32 $( + $crate::select!(@one $skip) )*);
                }
            )+
            let mut __select_futures = ( $( $fut, )+ );
            // The futures stay in this tuple, which is never moved, until
            // they are dropped at the end of the block.
            let __select_futures = &mut __select_futures;
            $crate::__private::poll_fn(|cx| {
                let mut pending = false;
                $(
                    let bit: __select_util::Mask = 1 << (0u32 $( + $crate::select!(@one $skip) )*);
                    if __select_disabled & bit == 0 {
                        let ( $($skip,)* fut, .. ) = &mut *__select_futures;
                        // SAFETY: `fut` points into the tuple that is never
                        // moved (see above).
                        let fut = unsafe { ::core::pin::Pin::new_unchecked(fut) };
                        match ::core::future::Future::poll(fut, cx) {
                            ::core::task::Poll::Ready(out) => {
                                __select_disabled |= bit;
                                #[allow(unused_variables, unused_mut)]
                                let matched = match &out {
                                    $crate::__private::select_priv_clean_pattern!($bind) => true,
                                    #[allow(unreachable_patterns)]
                                    _ => false,
                                };
                                if matched {
                                    return ::core::task::Poll::Ready(
                                        $crate::__select_variant!(__select_util, ($($skip)*), out),
                                    );
                                }
                            }
                            ::core::task::Poll::Pending => pending = true,
                        }
                    }
                )+
                if pending {
                    ::core::task::Poll::Pending
                } else {
                    ::core::task::Poll::Ready(__select_util::Out::Disabled)
                }
            })
            .await
        };
        match __select_output {
            $( $crate::__select_variant!(__select_util, ($($skip)*), $bind) => $handle, )+
            __select_util::Out::Disabled => $else,
            #[allow(unreachable_patterns)]
            _ => ::core::unreachable!("select! output does not match its branch"),
        }
    }};

    // A branch's bit index is a sum with one term per earlier branch. Typed
    // terms keep that cheap to type check: untyped integer literals made the
    // 64-branch selects take tens of seconds to compile.
    (@one $skip:tt) => { 1u32 };

    // Reading the branches. The state holds one `_` per branch read so far,
    // then the branches read, each behind its index as that many `_`.
    (@parse { () }) => {
        ::core::compile_error!("select! needs at least one branch")
    };
    (@parse { () } else => $($rest:tt)*) => {
        ::core::compile_error!("select! needs at least one branch besides `else`")
    };
    (@parse { $($branches:tt)* }) => {
        $crate::select!(@done { $($branches)* }
            ::core::panic!("all branches are disabled and there is no else branch"))
    };
    (@parse { $($branches:tt)* } else => $else:expr $(,)?) => {
        $crate::select!(@done { $($branches)* } $else)
    };
    (@parse { $($branches:tt)* } else $($rest:tt)*) => {
        ::core::compile_error!("select! takes `else => handler` only as its last branch")
    };
    // One branch: pattern, future, an optional precondition (`true` when
    // there is none) and the handler. A block handler is recognised by its
    // braces before any fragment is tried, so that a handler that arrives as
    // an expression fragment (a none-delimited group) reaches the expression
    // rule instead of failing as a block. A `$h:block` fragment is an
    // expression too; only when no comma follows it does it need the last
    // rule, which takes it as a block.
    (@parse { ( $($count:tt)* ) $($branches:tt)* } $p:pat = $f:expr , if $c:expr => { $($h:tt)* } , $($rest:tt)*) => {
        $crate::select!(@parse { ( $($count)* _ ) $($branches)* ( $($count)* ) $p = $f if $c => { $($h)* } , } $($rest)*)
    };
    (@parse { ( $($count:tt)* ) $($branches:tt)* } $p:pat = $f:expr , if $c:expr => { $($h:tt)* } $($rest:tt)*) => {
        $crate::select!(@parse { ( $($count)* _ ) $($branches)* ( $($count)* ) $p = $f if $c => { $($h)* } , } $($rest)*)
    };
    (@parse { ( $($count:tt)* ) $($branches:tt)* } $p:pat = $f:expr , if $c:expr => $h:expr $(, $($rest:tt)*)?) => {
        $crate::select!(@parse { ( $($count)* _ ) $($branches)* ( $($count)* ) $p = $f if $c => $h , } $($($rest)*)?)
    };
    (@parse { ( $($count:tt)* ) $($branches:tt)* } $p:pat = $f:expr , if $c:expr => $h:block $($rest:tt)*) => {
        $crate::select!(@parse { ( $($count)* _ ) $($branches)* ( $($count)* ) $p = $f if $c => $h , } $($rest)*)
    };
    (@parse { ( $($count:tt)* ) $($branches:tt)* } $p:pat = $f:expr => { $($h:tt)* } , $($rest:tt)*) => {
        $crate::select!(@parse { ( $($count)* _ ) $($branches)* ( $($count)* ) $p = $f if true => { $($h)* } , } $($rest)*)
    };
    (@parse { ( $($count:tt)* ) $($branches:tt)* } $p:pat = $f:expr => { $($h:tt)* } $($rest:tt)*) => {
        $crate::select!(@parse { ( $($count)* _ ) $($branches)* ( $($count)* ) $p = $f if true => { $($h)* } , } $($rest)*)
    };
    (@parse { ( $($count:tt)* ) $($branches:tt)* } $p:pat = $f:expr => $h:expr $(, $($rest:tt)*)?) => {
        $crate::select!(@parse { ( $($count)* _ ) $($branches)* ( $($count)* ) $p = $f if true => $h , } $($($rest)*)?)
    };
    (@parse { ( $($count:tt)* ) $($branches:tt)* } $p:pat = $f:expr => $h:block $($rest:tt)*) => {
        $crate::select!(@parse { ( $($count)* _ ) $($branches)* ( $($count)* ) $p = $f if true => $h , } $($rest)*)
    };

    // Anything else where a branch should be: one error, instead of
    // starting over below until the recursion limit.
    (@parse { $($branches:tt)* } $($rest:tt)+) => {
        ::core::compile_error!(
            "select! expects `pattern = future => handler` branches (with `, if condition` before `=>` for a precondition), then an optional `else => handler`"
        )
    };

    (biased; $($input:tt)*) => {
        $crate::select!(@parse { () } $($input)*)
    };
    ($($input:tt)*) => {
        $crate::select!(@parse { () } $($input)*)
    };
}

/// The variant of `$m::Out` for the branch whose index is the number of `_`
/// tokens, holding `$e` (an expression or a pattern).
#[doc(hidden)]
#[macro_export]
macro_rules! __select_variant {
    ($m:ident, (), $e:tt) => {
        $m::Out::_0($e)
    };
    ($m:ident, (_), $e:tt) => {
        $m::Out::_1($e)
    };
    ($m:ident, (_ _), $e:tt) => {
        $m::Out::_2($e)
    };
    ($m:ident, (_ _ _), $e:tt) => {
        $m::Out::_3($e)
    };
    ($m:ident, (_ _ _ _), $e:tt) => {
        $m::Out::_4($e)
    };
    ($m:ident, (_ _ _ _ _), $e:tt) => {
        $m::Out::_5($e)
    };
    ($m:ident, (_ _ _ _ _ _), $e:tt) => {
        $m::Out::_6($e)
    };
    ($m:ident, (_ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_7($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_8($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_9($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_10($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_11($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_12($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_13($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_14($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_15($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_16($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_17($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_18($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_19($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_20($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_21($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_22($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_23($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_24($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_25($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_26($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_27($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_28($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_29($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_30($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_31($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_32($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_33($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_34($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_35($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_36($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_37($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_38($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_39($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_40($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_41($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_42($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_43($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_44($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_45($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_46($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_47($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_48($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_49($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_50($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_51($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_52($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_53($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_54($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_55($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_56($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_57($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_58($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_59($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_60($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_61($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_62($e)
    };
    ($m:ident, (_ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _ _), $e:tt) => {
        $m::Out::_63($e)
    };
}
