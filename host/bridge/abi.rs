// Written from host/abi.def by tests/generate/abi.rs: after an edit of the
// table, `QUARLO_REGENERATE=1 cargo test -p quarlo-generate` writes it again.
const _: () = assert!(std::mem::size_of::<u8>() == 1);
const _: () = assert!(std::mem::align_of::<u8>() == 1);
const _: () = assert!(std::mem::size_of::<u32>() == 4);
const _: () = assert!(std::mem::align_of::<u32>() == 4);
const _: () = assert!(std::mem::size_of::<i32>() == 4);
const _: () = assert!(std::mem::align_of::<i32>() == 4);
#[cfg(target_pointer_width = "64")]
const _: () = assert!(std::mem::size_of::<usize>() == 8);
#[cfg(target_pointer_width = "64")]
const _: () = assert!(std::mem::align_of::<usize>() == 8);
#[cfg(target_pointer_width = "32")]
const _: () = assert!(std::mem::size_of::<usize>() == 4);
#[cfg(target_pointer_width = "32")]
const _: () = assert!(std::mem::align_of::<usize>() == 4);
pub(crate) const IDENT: u8 = 0;
pub(crate) const PUNCT: u8 = 1;
pub(crate) const LITERAL: u8 = 2;
pub(crate) const GROUP: u8 = 3;
pub(crate) const TEXT: u8 = 4;
pub(crate) const PARENTHESIS: u8 = 0;
pub(crate) const BRACE: u8 = 1;
pub(crate) const BRACKET: u8 = 2;
pub(crate) const NO_DELIMITER: u8 = 3;
pub(crate) const ALONE: u8 = 0;
pub(crate) const JOINT: u8 = 1;
pub(crate) const SPAN_MACRO_MADE: u32 = 0x80000000;
pub(crate) const OK: i32 = 0;
pub(crate) const ABORT: i32 = 1;
pub(crate) const FAILURE: i32 = 2;
#[repr(C)]
#[derive(Clone, Copy)]
pub(crate) struct InToken {
    pub(crate) kind: u8,
    pub(crate) flag: u8,
    pub(crate) span: u32,
    pub(crate) handle: u32,
    pub(crate) text: *const u8,
    pub(crate) len: usize,
}
#[cfg(target_pointer_width = "64")]
const _: () = assert!(std::mem::size_of::<InToken>() == 32);
#[cfg(target_pointer_width = "64")]
const _: () = assert!(std::mem::align_of::<InToken>() == 8);
#[cfg(target_pointer_width = "32")]
const _: () = assert!(std::mem::size_of::<InToken>() == 20);
#[cfg(target_pointer_width = "32")]
const _: () = assert!(std::mem::align_of::<InToken>() == 4);
#[repr(C)]
#[derive(Clone, Copy)]
pub(crate) struct InStream {
    pub(crate) tokens: *const InToken,
    pub(crate) len: usize,
}
#[cfg(target_pointer_width = "64")]
const _: () = assert!(std::mem::size_of::<InStream>() == 16);
#[cfg(target_pointer_width = "64")]
const _: () = assert!(std::mem::align_of::<InStream>() == 8);
#[cfg(target_pointer_width = "32")]
const _: () = assert!(std::mem::size_of::<InStream>() == 8);
#[cfg(target_pointer_width = "32")]
const _: () = assert!(std::mem::align_of::<InStream>() == 4);
#[repr(C)]
#[derive(Clone, Copy)]
pub(crate) struct OutToken {
    pub(crate) kind: u8,
    pub(crate) flag: u8,
    pub(crate) span: u32,
    pub(crate) handle: u32,
    pub(crate) count: u32,
    pub(crate) text_offset: usize,
    pub(crate) text_len: usize,
}
#[cfg(target_pointer_width = "64")]
const _: () = assert!(std::mem::size_of::<OutToken>() == 32);
#[cfg(target_pointer_width = "64")]
const _: () = assert!(std::mem::align_of::<OutToken>() == 8);
#[cfg(target_pointer_width = "32")]
const _: () = assert!(std::mem::size_of::<OutToken>() == 24);
#[cfg(target_pointer_width = "32")]
const _: () = assert!(std::mem::align_of::<OutToken>() == 4);
#[repr(C)]
#[derive(Clone, Copy)]
pub(crate) struct Output {
    pub(crate) tokens: *mut OutToken,
    pub(crate) len: usize,
    pub(crate) top_level: usize,
    pub(crate) text: *mut u8,
    pub(crate) text_len: usize,
    pub(crate) message: *mut u8,
    pub(crate) message_len: usize,
}
#[cfg(target_pointer_width = "64")]
const _: () = assert!(std::mem::size_of::<Output>() == 56);
#[cfg(target_pointer_width = "64")]
const _: () = assert!(std::mem::align_of::<Output>() == 8);
#[cfg(target_pointer_width = "32")]
const _: () = assert!(std::mem::size_of::<Output>() == 28);
#[cfg(target_pointer_width = "32")]
const _: () = assert!(std::mem::align_of::<Output>() == 4);
pub(crate) type OpenGroup =
    extern "C" fn(context: *mut std::ffi::c_void, handle: u32, out: *mut InStream) -> i32;
#[repr(C)]
#[derive(Clone, Copy)]
pub(crate) struct LeafTextOut {
    pub(crate) text: *const u8,
    pub(crate) len: usize,
}
#[cfg(target_pointer_width = "64")]
const _: () = assert!(std::mem::size_of::<LeafTextOut>() == 16);
#[cfg(target_pointer_width = "64")]
const _: () = assert!(std::mem::align_of::<LeafTextOut>() == 8);
#[cfg(target_pointer_width = "32")]
const _: () = assert!(std::mem::size_of::<LeafTextOut>() == 8);
#[cfg(target_pointer_width = "32")]
const _: () = assert!(std::mem::align_of::<LeafTextOut>() == 4);
pub(crate) type LeafText =
    extern "C" fn(context: *mut std::ffi::c_void, span: u32, out: *mut LeafTextOut) -> i32;
#[repr(C)]
#[derive(Clone, Copy)]
pub(crate) struct UnicodeVersion {
    pub(crate) major: u8,
    pub(crate) minor: u8,
    pub(crate) update: u8,
}
const _: () = assert!(std::mem::size_of::<UnicodeVersion>() == 3);
const _: () = assert!(std::mem::align_of::<UnicodeVersion>() == 1);
extern "C" {
    fn quarlo_expand(
        op: u32,
        args: InStream,
        item: InStream,
        unicode: UnicodeVersion,
        context: *mut std::ffi::c_void,
        open_group: OpenGroup,
        leaf_text: LeafText,
        out: *mut Output,
    ) -> i32;
}
extern "C" {
    fn quarlo_free_output(out: *mut Output);
}
/// The core's functions, which the bridge calls through `CORE_FUNCTIONS`. The
/// crate that links the core keeps a `#[used]` copy of the table, so that its
/// own object code names each function: a linker that reads an archive once,
/// where it stands on its command line, takes from it only what the code before
/// it names, and the bridge comes after.
pub struct CoreFunctions {
    pub(crate) quarlo_expand: unsafe extern "C" fn(
        op: u32,
        args: InStream,
        item: InStream,
        unicode: UnicodeVersion,
        context: *mut std::ffi::c_void,
        open_group: OpenGroup,
        leaf_text: LeafText,
        out: *mut Output,
    ) -> i32,
    pub(crate) quarlo_free_output: unsafe extern "C" fn(out: *mut Output),
}
pub const CORE_FUNCTIONS: CoreFunctions = CoreFunctions {
    quarlo_expand,
    quarlo_free_output,
};
