//! Doc comments and attributes everywhere they are allowed on and in an
//! annotated function: before and after the macro's attribute, on generic
//! parameters and parameters, as inner attributes and inner doc comments at
//! the top of the body, on statements and expressions, between comments.
#![allow(dead_code, unused_doc_comments)]

/// An outer doc comment.
/** A block doc comment. */
#[inline]
#[cfg_attr(all(), allow(unused_mut))]
#[quarlo::main(flavor = "current_thread")]
#[must_use]
#[doc = "A doc attribute after the macro's."]
pub async fn documented<#[allow(unused)] 'a, #[allow(non_camel_case_types)] t: Clone>(
    #[allow(unused_variables)] unused: u8,
    /* a block comment */ #[allow(unused_mut)] mut value: t,
    // a line comment
) -> t
where
    t: Send, // after a where clause
{
    #![allow(unused_variables)]
    //! An inner doc comment at the top of the body.
    /// A doc comment on a statement.
    #[allow(unused_mut)]
    let mut copy = value.clone();
    #[cfg(any())]
    {
        compile_error!("never compiled");
    }
    value = copy;
    /* a block comment */
    #[allow(unused_parens)]
    (value)
}

/// A test with the usual test attributes, before and after the macro's.
#[ignore = "only built, never run"]
#[quarlo::test]
#[should_panic(expected = "no")]
async fn tested() {
    //! Inner doc.
    panic!("no");
}

struct Counter(u8);

impl Counter {
    /// An associated function: `&self` is captured by the generated body.
    #[quarlo::main(flavor = "current_thread")]
    #[allow(clippy::needless_lifetimes)]
    async fn get<'s>(&'s self) -> u8 {
        self.0
    }
}

fn main() {
    assert_eq!(documented(0, String::from("v")), "v");
    assert_eq!(Counter(6).get(), 6);

    #[quarlo::main(flavor = "current_thread")]
    /// A function inside a block.
    async fn nested() -> u8 {
        #![allow(unused)]
        2
    }
    assert_eq!(nested(), 2);
}
