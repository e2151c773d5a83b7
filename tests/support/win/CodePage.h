#pragma once

// The ANSI code page this Windows test process runs under. A run that asks for a code page
// (QUORVANE_CODE_PAGE, beside the LC_ALL that makes Wine choose it) fails the test when the
// process got another one, so that a case table is never checked against the wrong page.
unsigned TestCodePage();
