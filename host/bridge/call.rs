//! One call across the C ABI: the input records out, the core's result or
//! message back, and every failure, of the core or of this side, ending the
//! expansion loudly with its message.

use super::abi::*;
use super::input::{leaf_text, open_group, Tables};
use super::rebuild::rebuild;
use proc_macro::TokenStream;
use std::ffi::c_void;
use std::panic::{catch_unwind, AssertUnwindSafe};

/// What a failure reports when the core had no memory left for its message.
const NO_MESSAGE: &str =
    "internal error: the macro core ended the call and had no memory left to say why";

/// Runs operation `op` of the C++ core (a macro's row, for the crate root) on
/// the given streams.
pub fn expand(op: u32, args: TokenStream, item: TokenStream) -> TokenStream {
    let mut tables = Tables::new();
    // The core reads most of the top level: its texts go at once.
    let args = tables.records(args, true);
    let item = tables.records(item, true);
    let mut out = Output {
        tokens: std::ptr::null_mut(),
        len: 0,
        top_level: 0,
        text: std::ptr::null_mut(),
        text_len: 0,
        message: std::ptr::null_mut(),
        message_len: 0,
    };
    let (major, minor, update) = char::UNICODE_VERSION;
    // SAFETY: the records and the tables outlive the call; the core fills
    // `out`, which is released below with the core's own free function.
    let status = unsafe {
        (CORE_FUNCTIONS.quarlo_expand)(
            op,
            InStream {
                tokens: args.as_ptr(),
                len: args.len(),
            },
            InStream {
                tokens: item.as_ptr(),
                len: item.len(),
            },
            UnicodeVersion {
                major,
                minor,
                update,
            },
            &mut tables as *mut Tables as *mut c_void,
            open_group,
            leaf_text,
            &mut out,
        )
    };
    // The rebuilt stream (or the panic that stopped it), or the message that
    // ends the expansion, `None` when the core had no memory left for one.
    let result = match status {
        OK => {
            // SAFETY: on success the core hands back `len` records and `text_len` bytes.
            let (tokens, text) = unsafe {
                (
                    slice_or_empty(out.tokens as *const OutToken, out.len),
                    slice_or_empty(out.text as *const u8, out.text_len),
                )
            };
            Ok(catch_unwind(AssertUnwindSafe(|| {
                rebuild(&tables, tokens, out.top_level, text)
            })))
        }
        ABORT | FAILURE => {
            // SAFETY: on an abort or a failure the core hands back
            // `message_len` bytes of message, none when it could not.
            let message = unsafe { slice_or_empty(out.message as *const u8, out.message_len) };
            Err((!message.is_empty()).then(|| String::from_utf8_lossy(message).into_owned()))
        }
        _ => Err(Some(format!(
            "internal error: the macro core returned the unknown status {status}"
        ))),
    };
    // SAFETY: `out` was filled by `quarlo_expand` and is released once.
    unsafe { (CORE_FUNCTIONS.quarlo_free_output)(&mut out) };
    if let Some(panic) = tables.panic.take() {
        std::panic::resume_unwind(panic);
    }
    match result {
        Ok(Ok(stream)) => stream,
        Ok(Err(panic)) => std::panic::resume_unwind(panic),
        // An abort and an internal failure both end the expansion with their
        // message; the compiler reports it as a failed macro invocation.
        Err(Some(message)) => panic!("{message}"),
        // A fixed text, which needs no memory to report.
        Err(None) => std::panic::panic_any(NO_MESSAGE),
    }
}

// Rust before 1.65 calls the inner `unsafe` block unneeded; newer lints
// (`unsafe_op_in_unsafe_fn`) ask for it.
#[allow(unused_unsafe)]
unsafe fn slice_or_empty<'a, T>(ptr: *const T, len: usize) -> &'a [T] {
    if ptr.is_null() || len == 0 {
        &[]
    } else {
        // SAFETY: the caller guarantees `len` valid elements at `ptr`.
        unsafe { std::slice::from_raw_parts(ptr, len) }
    }
}
