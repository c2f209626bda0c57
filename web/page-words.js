// The page's own words in each language (language.js's table), which the
// page holds once, as JSON, for both of its scripts (build-page.mjs).
export const words = JSON.parse(document.getElementById('page-words').textContent);
