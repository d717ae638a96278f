// The page's words: its language, the texts of its catalog with their
// fields filled in, and index.html's texts filled in as the page loads.

/** The language the page speaks: the one asked for in the address
 * (`?lang=de`), else the first of the browser's that the page has a catalog
 * of (texts.js), else English. */
function chosenLanguage() {
  const asked = new URLSearchParams(location.search).get('lang');
  for (const tag of [asked, ...(navigator.languages ?? [navigator.language])]) {
    const code = tag?.toLowerCase().split(/[-_]/)[0];
    if (code && Object.hasOwn(CATALOGS, code)) return code;
  }
  return 'en';
}

/** Every text the page shows, its own and index.html's, in the page's
 * language, from its catalog in texts/ (English where it lacks one). A
 * field in braces is filled in by `text`; an entry of several forms is
 * picked by its caller: by a count's plural category (Intl.PluralRules,
 * `other` where a category has no form of its own), by a creature's
 * gender, or by its place in a list. */
const LANGUAGE = chosenLanguage();
document.documentElement.lang = LANGUAGE;
const TEXTS = CATALOGS[LANGUAGE].page;
const ENGLISH = CATALOGS.en.page;

/** Numbers, dates and plural forms follow the page's language, as the
 * browser's own tag of it writes them where it has one (en-GB's dates for a
 * British reader, not en-US's). */
const FORMATS = (navigator.languages ?? [navigator.language])
  .find((tag) => tag?.toLowerCase().split(/[-_]/)[0] === LANGUAGE) ?? LANGUAGE;
const NUMBERS = new Intl.NumberFormat(FORMATS);
const PLURALS = new Intl.PluralRules(FORMATS);

const DATES = new Intl.DateTimeFormat(FORMATS, { dateStyle: 'long', timeStyle: 'short' });

/** `when` as the page's language writes a date and time in full. French
 * writes the first of a month as an ordinal, "1er avril", which the
 * browsers' French leaves out. */
function longDate(when) {
  return DATES.formatToParts(when).map(({ type, value }) =>
    (type === 'day' && value === '1' && LANGUAGE === 'fr' ? '1er' : value)).join('');
}

/** `template` with each {field} replaced by `fields[field]`, as pieces for
 * `append`: a number as the page's language writes it, a node as it is. A
 * field not given stays as written. */
function filled(template, fields) {
  return template.split(/\{(\w+)\}/).map((piece, index) => {
    if (index % 2 === 0) return piece;
    const value = fields[piece];
    if (value === undefined || value === null) return `{${piece}}`;
    return typeof value === 'number' ? NUMBERS.format(value) : value;
  }).filter((piece) => piece !== '');
}

/** The entry at `key`, a dotted path, of the page's texts, or of the
 * English ones where they lack it. */
function lookUp(key) {
  const find = (texts) => key.split('.').reduce((at, part) => at?.[part], texts);
  return find(TEXTS) ?? find(ENGLISH);
}

/** The text at `key`, a dotted path that picks a form. */
function entry(key) {
  const found = lookUp(key);
  if (typeof found !== 'string') throw new Error(`no text ${key}`);
  return found;
}

/** Text `key` of TEXTS as pieces, its fields filled in. */
function pieces(key, fields = {}) {
  return filled(entry(key), fields);
}

/** Text `key` of TEXTS as a string, its fields filled in. */
function text(key, fields) {
  return pieces(key, fields).join('');
}

/** The form of text `key` for `count`, with the count as its field {count}. */
function counted(key, count, fields) {
  const category = PLURALS.select(count);
  return text(`${key}.${category in lookUp(key) ? category : 'other'}`, { ...fields, count });
}

/** Fills in the texts of index.html: each element with `data-text` gets its
 * text, its children marked `data-field` standing in for the fields of the
 * same name; `data-label` gives an element's accessible name. */
function fillPage() {
  document.title = text('title');
  // The innermost first, so that a field is filled in before it is placed.
  for (const shown of [...document.querySelectorAll('[data-text]')].reverse()) {
    const fields = {};
    for (const field of shown.querySelectorAll(':scope > [data-field]')) fields[field.dataset.field] = field;
    shown.replaceChildren(...pieces(shown.dataset.text, fields));
  }
  for (const labelled of document.querySelectorAll('[data-label]')) {
    labelled.setAttribute('aria-label', text(labelled.dataset.label));
  }
}
fillPage();

/** The choice of language: each catalog by its own name for itself. A new
 * choice opens the page again in that language, kept in the address, since
 * the page stores nothing. */
function offerLanguages() {
  const choice = document.getElementById('language');
  for (const [code, catalog] of Object.entries(CATALOGS)) {
    const option = new Option(catalog.language, code, false, code === LANGUAGE);
    option.lang = code;
    choice.append(option);
  }
  choice.addEventListener('change', () => {
    const address = new URL(location.href);
    address.searchParams.set('lang', choice.value);
    location.assign(address);
  });
}
offerLanguages();
