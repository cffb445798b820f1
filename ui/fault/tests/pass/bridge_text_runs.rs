// Generated tokens that carry the call site go back to the compiler as source
// text; these come back as exactly the trees the macro asked for (kind,
// text, spacing, delimiters, and the call site's span on each) in the cases
// where the text form is delicate.
use quarlo_bridge_probe::feed;

// Joint and alone punctuation next to each other.
feed!(a += b; c: ::d ..= e && !f -> g, h => i <<= j >>= k |= l ^ m ... n);
feed!(+ = . . : : # ! ~ @ $ ? % & * / , ;);
feed!(a / / b / * c * / d / - e);

// Lifetimes and raw identifiers.
feed!(fn f<'a, 'static: 'a>(x: &'a u8) -> &'static u8 { 'outer: loop { break 'outer; } });
feed!(r#type r#match r#fn = r#async . r#loop :: r#dyn 'a r#move);

// Literals as written, and literals that cannot go as text.
feed!(1.0 "a\"b" b'x' '\'' 0x1F 1_000u64 2.5e3 b"\x00" c"z" 'q' "\u{1F600}" "
two lines" 1f32);
feed!(x = negative_one; 1e-3 r"raw" r#"r"aw"# br"x" 1. "s"suffix 0b1010 0o17);

// Integers the bridge builds without the lexer, next to ones it must lex.
feed!(x 0 7 42 0usize 2usize 123usize 18446744073709551615 18446744073709551616);
feed!(x 99999999999999999999 007 00 0_0 1_000 12u8 3usize_ 3us 7isize 1e3 0x10 5u64);

// Groups nested deep, all of call-site tokens, and a run broken by a token
// that keeps its own span.
feed!(deep_nest);
feed!(a ( b [ c { d ( ) } ] ) e { } [ f ] ( ( ( ( ( ( ( ( g ) ) ) ) ) ) ) ));
feed!(a :: b keep_span c :: d ( e keep_span ) keep_span);
feed!(keep_span ( a b c d ) keep_span);

// A none-delimited group around a fragment cannot be written as text.
macro_rules! through_fragment {
    ($e:expr) => {
        feed!(x = $e * 2; y);
    };
}
through_fragment!(1 + 2);

fn main() {}
