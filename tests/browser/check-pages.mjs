#!/usr/bin/env node
// Opens the pages of a Zorvel program folder in headless Chromium over file:// and fails when a
// local picture, style sheet or link target is missing, or when the Russian text is not decoded
// as windows-1251. With --screenshots it also writes a PNG of each page.
//
//   node check-pages.mjs --app-dir DIR [--day-page FILE] [--pages a.htm,b.htm]
//        [--allow-missing-written] [--expect PAGE=word,word]... [--screenshots DIR]
//
// PAGE in --pages and --expect is a path relative to the program folder; "day" names the day
// page wherever it lies. Expected words match without regard to letter case.

import { chromium } from 'playwright-core';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

// Written by the program on every run (the day page) or when due (week and month).
const WRITTEN_PAGES = ['day', 'week.htm', 'month.htm'];
// Shipped with the template or made by the data tool; "year.htm" the run may also rebuild.
const STATIC_PAGES = ['year.htm', 'names.htm', 'postcard.htm', 'mylinks.htm'];

// Words each page shows whatever the date and settings: a wrong decoding loses them.
const DEFAULT_WORDS = {
    'year.htm': ['январ', 'декабр'],
    'names.htm': ['Иван'],
    'postcard.htm': ['Поздравляем'],
    'mylinks.htm': ['Мои ссылки', 'mylinks.txt'],
    'content/searchall.htm': ['Поиск в сети'],
    'content/pagerfrm.htm': ['Пейджергейт'],
    'content/bestpage.htm': ['Ссылка дня'],
    'content/goroscope.htm': ['Гороскоп'],
    'content/kitchenfrm.htm': ['Кухня'],
    'month.htm': ['СЕГОДНЯШНИЙ ДЕНЬ', 'Календарь на год', 'НА ВЕРХ'],
    'week.htm': ['Сегодня', 'Календарь на месяц', 'Календарь на год'],
};

const BROWSER_ARGS = [
    '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
    '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

function usage(message) {
    console.error(`check-pages: ${message}`);
    console.error('usage: check-pages.mjs --app-dir DIR [--day-page FILE] [--pages LIST] ' +
        '[--allow-missing-written] [--expect PAGE=words] [--screenshots DIR]');
    process.exit(2);
}

function parseArgs(argv) {
    const options = { expect: {}, allowMissingWritten: false, pages: null };
    for (let i = 0; i < argv.length; i++) {
        const arg = argv[i];
        const value = () => (i + 1 < argv.length ? argv[++i] : usage(`${arg} needs a value`));
        if (arg === '--app-dir') options.appDir = path.resolve(value());
        else if (arg === '--day-page') options.dayPage = path.resolve(value());
        else if (arg === '--pages') options.pages = value().split(',').filter(Boolean);
        else if (arg === '--allow-missing-written') options.allowMissingWritten = true;
        else if (arg === '--screenshots') options.screenshots = path.resolve(value());
        else if (arg === '--browser') options.browser = value();
        else if (arg === '--expect') {
            const [page, words] = value().split(/=(.*)/s);
            if (!words) usage(`--expect wants PAGE=word,word`);
            options.expect[page] = (options.expect[page] ?? []).concat(words.split(','));
        } else usage(`unknown argument ${arg}`);
    }
    if (!options.appDir) usage('--app-dir is required');
    options.dayPage ??= path.join(options.appDir, 'Zorvel.htm');
    options.browser ??= process.env.CHROMIUM ?? '/usr/bin/chromium';
    return options;
}

function contentPages(appDir) {
    const folder = path.join(appDir, 'content');
    if (!fs.existsSync(folder)) return [];
    return fs.readdirSync(folder).filter((name) => /\.html?$/i.test(name)).sort()
        .map((name) => `content/${name}`);
}

// The pages to open: [{ key, file, required }].
function pagesToCheck(options) {
    const keys = options.pages ?? [...WRITTEN_PAGES, ...STATIC_PAGES, ...contentPages(options.appDir)];
    return keys.map((key) => ({
        key,
        file: key === 'day' ? options.dayPage : path.join(options.appDir, key),
        written: WRITTEN_PAGES.includes(key),
    }));
}

// Everything the page itself can tell: decoding, pictures, style sheets and link targets.
async function inspectPage(page) {
    return page.evaluate(() => {
        const text = `${document.title}\n${document.body ? document.body.textContent : ''}`;
        const anchors = new Set([...document.querySelectorAll('[id], a[name]')]
            .map((node) => node.id || node.getAttribute('name')));
        return {
            charset: document.characterSet,
            text,
            anchors: [...anchors],
            images: [...document.images].map((img) => ({
                src: img.getAttribute('src'), url: img.src, ok: img.complete && img.naturalWidth > 0,
            })),
            sheets: [...document.querySelectorAll('link[rel~="stylesheet" i]')].map((link) => ({
                href: link.getAttribute('href'), url: link.href, ok: link.sheet !== null,
            })),
            links: [...document.querySelectorAll('a[href]')].map((a) => ({
                href: a.getAttribute('href'), url: a.href,
            })),
        };
    });
}

function anchorsOfFile(file, cache) {
    if (!cache.has(file)) {
        const html = fs.readFileSync(file, 'latin1');
        const names = [...html.matchAll(/\b(?:name|id)\s*=\s*["']?([^"'\s>]+)/gi)].map((m) => m[1]);
        cache.set(file, new Set(names));
    }
    return cache.get(file);
}

// A local link must name a file that exists, and an anchor that the target page holds.
function checkLink(link, pageUrl, facts, anchorCache, problems) {
    let url;
    try {
        url = new URL(link.url || link.href, pageUrl);
    } catch {
        problems.push(`link "${link.href}" is not a valid address`);
        return;
    }
    if (['http:', 'https:', 'mailto:'].includes(url.protocol)) return;
    if (url.protocol !== 'file:') {
        problems.push(`link "${link.href}" uses the scheme ${url.protocol} that no browser opens here`);
        return;
    }
    let target;
    try {
        target = fileURLToPath(`file://${url.host}${url.pathname}`);
    } catch (error) {
        problems.push(`link "${link.href}" is not a local file path (${error.message})`);
        return;
    }
    if (!fs.existsSync(target)) {
        problems.push(`link "${link.href}" points to a missing file ${target}`);
        return;
    }
    const fragment = decodeURIComponent(url.hash.slice(1));
    if (!fragment || fragment === 'top') return;  // "#top" is the page start in every browser
    const samePage = url.pathname === new URL(pageUrl).pathname;
    const anchors = samePage ? new Set(facts.anchors) : anchorsOfFile(target, anchorCache);
    if (!anchors.has(fragment))
        problems.push(`link "${link.href}" names the anchor #${fragment} that ${target} lacks`);
}

function checkText(facts, expected, problems) {
    if (facts.charset.toLowerCase() !== 'windows-1251')
        problems.push(`decoded as ${facts.charset}, not windows-1251`);
    if (facts.text.includes('\uFFFD')) problems.push('text holds U+FFFD (bytes that did not decode)');
    const control = facts.text.match(/[\u0080-\u009F]/);
    if (control)
        problems.push(`text holds the control character U+${control[0].charCodeAt(0).toString(16)
            .toUpperCase().padStart(4, '0')} (a byte that windows-1251 leaves undefined)`);
    // UTF-8 bytes read as windows-1251 turn each Cyrillic letter into "Р" or "С" + a sign.
    if (/(?:[РС][\u00A0-\u00BF\u0401-\u040F\u0451-\u045F\u0490\u0491\u2010-\u2122]){3}/.test(facts.text))
        problems.push('text looks like UTF-8 bytes read as windows-1251');
    if (!/[\u0410-\u044F\u0401\u0451]/.test(facts.text)) problems.push('no Cyrillic text at all');
    // Line ends and runs of blanks in the page source are one blank on screen.
    const flat = (text) => text.replace(/\s+/g, ' ').toLowerCase();
    const lower = flat(facts.text);
    for (const word of expected)
        if (!lower.includes(flat(word))) problems.push(`text lacks the expected "${word}"`);
}

async function checkPage(context, entry, options, anchorCache) {
    const problems = [];
    const page = await context.newPage();
    const failed = [];
    const failedUrls = new Set();
    page.on('requestfailed', (request) => {
        if (!request.url().startsWith('file:')) return;
        failed.push(`${request.url()} (${request.failure()?.errorText ?? 'failed'})`);
        failedUrls.add(request.url());
    });
    const pageUrl = pathToFileURL(entry.file).href;
    try {
        await page.goto(pageUrl, { waitUntil: 'load', timeout: 30000 });
        await page.waitForTimeout(150);  // background pictures of style sheets settle after load
        const facts = await inspectPage(page);
        for (const request of failed) problems.push(`local resource failed to load: ${request}`);
        for (const image of facts.images)
            if (!image.ok) problems.push(`picture "${image.src}" did not load (${image.url})`);
        // A sheet that failed to load still gets an empty sheet object: ask the network too.
        for (const sheet of facts.sheets)
            if (!sheet.ok || failedUrls.has(sheet.url)) problems.push(`style sheet "${sheet.href}" did not load`);
        for (const link of facts.links) checkLink(link, pageUrl, facts, anchorCache, problems);
        const expected = [...(DEFAULT_WORDS[entry.key] ?? []), ...(options.expect[entry.key] ?? [])];
        checkText(facts, expected, problems);
        if (options.screenshots) {
            const name = `${entry.key === 'day' ? path.basename(entry.file) : entry.key}`
                .replace(/[\\/]/g, '_').replace(/\.html?$/i, '.png');
            await page.screenshot({ path: path.join(options.screenshots, name), fullPage: true });
        }
    } catch (error) {
        problems.push(`could not be opened: ${error.message.split('\n')[0]}`);
    } finally {
        await page.close();
    }
    return problems;
}

async function main() {
    const options = parseArgs(process.argv.slice(2));
    if (options.screenshots) fs.mkdirSync(options.screenshots, { recursive: true });
    const pages = pagesToCheck(options);
    const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'zorvel-chromium-'));
    // A fresh profile each time: nothing cached or remembered from an earlier check.
    const context = await chromium.launchPersistentContext(profile, {
        executablePath: options.browser, args: BROWSER_ARGS, headless: true,
        viewport: { width: 1024, height: 768 },
    }).catch((error) => {
        console.error(`check-pages: cannot start ${options.browser}: ${error.message.split('\n')[0]}`);
        process.exit(2);
    });
    let failures = 0;
    try {
        const anchorCache = new Map();
        for (const entry of pages) {
            if (!fs.existsSync(entry.file)) {
                if (entry.written && options.allowMissingWritten) {
                    console.log(`SKIP ${entry.key}: not written (${entry.file})`);
                    continue;
                }
                console.log(`FAIL ${entry.key}: the page does not exist (${entry.file})`);
                failures++;
                continue;
            }
            const problems = await checkPage(context, entry, options, anchorCache);
            console.log(`${problems.length ? 'FAIL' : 'ok  '} ${entry.key}${
                entry.key === 'day' ? ` (${entry.file})` : ''}`);
            for (const problem of problems) console.log(`     - ${problem}`);
            if (problems.length) failures++;
        }
    } finally {
        await context.close();
        fs.rmSync(profile, { recursive: true, force: true });
    }
    if (options.screenshots) console.log(`screenshots in ${options.screenshots}`);
    if (failures) {
        console.log(`check-pages: ${failures} page(s) failed`);
        process.exit(1);
    }
    console.log(`check-pages: all ${pages.length} page(s) passed`);
}

await main();
