// SPDX-License-Identifier: MIT
// Subscription links, when moonsheet-server serves the page: "구독 링크 만들기"
// saves the page's choices as a calendar on the server and leads to how to
// subscribe on the device in hand; opening an edit link (/#edit=READ.EDIT)
// loads that calendar into the page to change or delete it. The calendars
// made or opened here are remembered in this browser ("내 구독 달력"). A
// static host answers /api/info with 404 (or the page is a saved copy): then
// nothing here shows and the page is as before.
// Uses the page's core, readRows, addRow, dayMarkers and storage (page.js).
'use strict';

(() => {
  // The secrets of a link: base64url, as the server makes them.
  const kSecret = /^[A-Za-z0-9_-]{16,64}$/;
  const kEditHash = /^#edit=([A-Za-z0-9_-]{16,64})\.([A-Za-z0-9_-]{16,64})$/;
  // The calendars made or opened in this browser: [{readId, editSecret, name}].
  // All of them are kept: an edit secret let go here may be the family's last.
  const kCalendarsKey = 'moonsheet.calendars';

  // What each answer of the server means to the user, by status.
  const kStatusTexts = {
    403: '편집 링크가 맞지 않습니다. 받은 편집 링크 전체를 그대로 여십시오.',
    404: '이 링크의 달력이 없습니다.',
    410: '이 달력은 지워졌습니다.',
    413: '가족 행사가 너무 많습니다.',
    429: '잠시 뒤에 다시 시도하십시오. 짧은 사이에 달력을 너무 많이 만들었습니다.',
    503: '서버가 지금 달력을 저장할 수 없습니다. 잠시 뒤에 다시 시도하십시오.',
  };
  const kUnreachableText = '서버에 연결할 수 없습니다. 잠시 뒤에 다시 시도하십시오.';

  // Where to subscribe, device by device: the tab's label and the steps.
  // {link} is where the page puts the link to paste, {phone} the button that
  // opens the phone's calendar.
  const kDevices = [
    ['android', '안드로이드 휴대전화', [
      '구글 캘린더 앱에서는 링크로 달력을 넣을 수 없어, 휴대전화의 인터넷 창(크롬)에서 한 번 넣습니다.',
      '아래 구독 링크 옆의 ‘복사’를 누른 뒤 ‘구글 캘린더 웹 열기’를 누르고, 크롬 메뉴(⋮)에서 ‘데스크톱 사이트’를 ' +
        '켭니다.',
      '‘URL로 추가’(링크로 넣는 곳)에 붙여 넣고 ‘캘린더 추가’를 누릅니다. 그 화면이 아니면 왼쪽 ‘다른 캘린더’ 옆 + → ' +
        '‘URL로 추가’.',
      '잠시 뒤 구글 캘린더 앱에도 나타납니다. 보이지 않으면 앱의 설정에서 이 달력을 켭니다.',
      '삼성 캘린더: 위처럼 구글 캘린더에 넣은 뒤, 삼성 캘린더의 설정 → ‘캘린더 관리’에서 그 구글 계정의 달력을 켭니다.',
      '고친 내용이 보이기까지: 구글은 스스로 정한 때에 다시 읽어, 하루보다 훨씬 늦을 때가 많습니다.',
    ]],
    ['iphone', '아이폰', [
      '아래 ‘아이폰 캘린더에 넣기’를 누르고, 묻는 창에서 ‘구독’을 누릅니다. 다른 아이폰에서는 카메라로 아래 QR 코드를 ' +
        '비추고 나타나는 알림을 누릅니다.',
      '이름과 색을 확인하고 ‘추가’를 누르면 캘린더 앱에 이 달력이 생깁니다.',
      '고친 내용이 보이기까지: 아이폰은 설정 → 캘린더 → 계정 → ‘데이터 가져오기’의 간격대로 다시 읽어, 보통 몇 시간에서 ' +
        '하루가 걸립니다.',
    ]],
    ['computer', '컴퓨터', [
      '구글 캘린더: ‘구글 캘린더에 넣기’를 누르고 추가를 확인합니다. 또는 calendar.google.com의 ‘다른 캘린더’ 옆 + → ' +
        '‘URL로 추가’(링크로 넣는 곳)에 아래 링크를 붙여 넣습니다. 같은 계정의 휴대전화 앱에도 나타납니다.',
      '아웃룩: outlook.com의 캘린더에서 ‘캘린더 추가’ → ‘웹에서 구독’에 아래 링크를 붙여 넣습니다. ' +
        'Windows의 아웃룩에서는 ‘캘린더 추가’ → ‘인터넷에서’.',
      '맥: ‘컴퓨터의 캘린더 앱에 넣기’를 누르거나, 캘린더 앱의 파일 → ‘새로운 캘린더 구독’에 아래 링크를 붙여 ' +
        '넣습니다.',
      '휴대전화에 넣으려면 휴대전화의 카메라로 아래 QR 코드를 비춥니다(아이폰). 안드로이드는 위의 구글 캘린더로 넣습니다.',
      '고친 내용이 보이기까지: 아웃룩과 맥은 보통 몇 시간, 구글은 하루보다 훨씬 늦을 때가 많습니다.',
    ]],
  ];

  // Google Calendar's web page where a calendar is added by its link.
  const kGoogleAddByLink = 'https://calendar.google.com/calendar/r/settings/addbyurl';

  // How to take the calendar off each app once it is deleted.
  const kUnsubscribeSteps = [
    ['구글 캘린더 (삼성 캘린더도)',
      '컴퓨터나 휴대전화 인터넷 창의 calendar.google.com(데스크톱 사이트)에서 ‘다른 캘린더’의 이 달력에 마우스를 ' +
      '올리거나 누르고 ‘구독 취소’(X)를 누릅니다. 삼성 캘린더에서도 함께 사라집니다.'],
    ['아이폰', '캘린더 앱 아래의 ‘캘린더’ → 이 달력 옆 ⓘ → ‘캘린더 삭제’.'],
    ['아웃룩', '캘린더 목록에서 이 달력을 오른쪽 클릭(또는 … 메뉴) → ‘제거’.'],
    ['맥', '캘린더 앱의 목록에서 이 달력을 오른쪽 클릭 → ‘구독 해지’.'],
  ];

  // The calendar being changed: {readId, editSecret, etag, base (its choices
  // as last loaded or saved, the API's body)}, or null.
  let editing = null;
  let feedYears = 10;  // the server's window: last year through this many years ahead
  let panel;
  let banner;
  let myCalendars;
  let removedPanel;
  let conflictPanel;
  let subscribeButton;
  let deleteButton;
  let statusLine;
  let nameInput;

  function element(tag, properties, ...children) {
    const made = Object.assign(document.createElement(tag), properties);
    made.append(...children);
    return made;
  }

  // ---- The calendars remembered in this browser (nothing in a copy opened
  // from the disk: storageGet and storageSet keep nothing there).
  function rememberedCalendars() {
    let stored;
    try {
      stored = JSON.parse(storageGet(kCalendarsKey) || '[]');
    } catch (error) {
      stored = [];
    }
    if (!Array.isArray(stored)) return [];
    return stored.filter((calendar) => calendar !== null && typeof calendar === 'object'
      && typeof calendar.readId === 'string' && kSecret.test(calendar.readId)
      && typeof calendar.editSecret === 'string' && kSecret.test(calendar.editSecret)
      && typeof calendar.name === 'string');
  }

  function keepCalendars(calendars) {
    showSaved(storageSet(kCalendarsKey, JSON.stringify(calendars)));
  }

  // Notes the calendar (first, or again with its name now).
  function remember(calendar, name) {
    const others = rememberedCalendars().filter((kept) => kept.readId !== calendar.readId);
    keepCalendars([...others, { readId: calendar.readId, editSecret: calendar.editSecret, name }]);
  }

  function forget(readId) {
    keepCalendars(rememberedCalendars().filter((kept) => kept.readId !== readId));
  }

  function editHash(calendar) {
    return `#edit=${calendar.readId}.${calendar.editSecret}`;
  }

  function showMyCalendars() {
    const calendars = rememberedCalendars();
    const list = myCalendars.querySelector('ul');
    list.replaceChildren(...calendars.map((calendar, index) => {
      const open = element('a', { className: 'button', id: `my-calendar-${index}`,
        href: editHash(calendar), textContent: '열어서 고치기' });
      open.setAttribute('aria-label', `${calendar.name} 열어서 고치기`);
      return element('li', {}, element('span', { className: 'my-calendar-name', textContent: calendar.name }),
        open);
    }));
    myCalendars.hidden = calendars.length === 0 || editing !== null;
  }

  // ---- The result: how to subscribe, opened at the device in hand.
  function deviceOf(agent) {
    if (/iPhone|iPad|iPod/.test(agent)) return 'iphone';
    if (/Android/.test(agent)) return 'android';
    return 'computer';
  }

  // A read-only line with a copy button.
  function copyLine(id, label) {
    const input = element('input', { id, type: 'text', readOnly: true });
    const button = element('button', { type: 'button', id: `${id}-copy`, textContent: '복사' });
    button.setAttribute('aria-label', `${label} 복사`);
    button.addEventListener('click', async () => {
      input.select();
      try {
        await navigator.clipboard.writeText(input.value);
      } catch (error) {
        document.execCommand('copy');
      }
      button.textContent = '복사함';
      setTimeout(() => { button.textContent = '복사'; }, 2000);
    });
    return element('div', { className: 'field' },
      element('label', { htmlFor: id, textContent: label }),
      element('div', { className: 'copy-line' }, input, button));
  }

  function showDevice(device) {
    for (const [name] of kDevices) {
      document.getElementById(`subscription-device-${name}`).setAttribute('aria-pressed',
        String(name === device));
      document.getElementById(`subscription-steps-${name}`).hidden = name !== device;
    }
    // The buttons that do the steps, for the device shown.
    const webcal = document.getElementById('subscription-webcal');
    webcal.hidden = device === 'android';
    webcal.textContent = device === 'iphone' ? '아이폰 캘린더에 넣기' : '컴퓨터의 캘린더 앱에 넣기';
    const google = document.getElementById('subscription-google');
    google.hidden = device === 'iphone';
    // On an Android phone the web page's own place to add a link; on a
    // computer a link that adds this calendar at once.
    google.textContent = device === 'android' ? '구글 캘린더 웹 열기' : '구글 캘린더에 넣기';
    google.href = device === 'android' ? kGoogleAddByLink : google.dataset.adds;
  }

  function buildPanel() {
    const tabs = element('div', { className: 'buttons device-tabs' },
      ...kDevices.map(([name, label]) => {
        const tab = element('button', { type: 'button', id: `subscription-device-${name}`,
          textContent: label });
        tab.addEventListener('click', () => showDevice(name));
        return tab;
      }));
    tabs.setAttribute('role', 'group');
    tabs.setAttribute('aria-label', '넣을 기기');
    const steps = kDevices.map(([name, , texts]) =>
      element('ol', { id: `subscription-steps-${name}`, className: 'subscription-steps' },
        ...texts.map((text) => element('li', { textContent: text }))));
    panel = element('section', { id: 'subscription', hidden: true },
      element('h2', { id: 'subscription-title', textContent: '가족 달력에 넣기' }),
      tabs, ...steps,
      copyLine('subscription-read', '구독 링크 (가족에게 보내고, 달력 앱에 붙여 넣는 링크)'),
      element('p', { className: 'buttons' },
        element('a', { id: 'subscription-webcal', className: 'button primary',
          textContent: '아이폰 캘린더에 넣기' }),
        element('a', { id: 'subscription-google', className: 'button primary',
          target: '_blank', rel: 'noopener noreferrer' })),
      element('figure', { id: 'subscription-qr-figure' },
        element('img', { id: 'subscription-qr', alt: '휴대전화 캘린더에 넣는 QR 코드', width: 200, height: 200 }),
        element('figcaption', { className: 'hint', textContent: '휴대전화의 카메라로 비추면 캘린더에 넣습니다(아이폰).' })),
      element('p', { id: 'subscription-about', className: 'hint' }),
      copyLine('subscription-edit', '편집 링크 (나누지 마십시오)'),
      element('p', { id: 'subscription-edit-warning', className: 'warning', textContent:
        '편집 링크를 가진 사람은 누구나 이 달력을 고치거나 지울 수 있습니다. 가족에게는 구독 링크만 나누고, ' +
        '편집 링크는 잘 보관하십시오. 이 브라우저는 ‘내 구독 달력’에 기억해 둡니다.' }));
    panel.setAttribute('aria-labelledby', 'subscription-title');
    return panel;
  }

  function showLinks(calendar) {
    const origin = window.location.origin;
    // The feed over the page's own scheme: https where it is served so.
    const feed = `${origin}/c/${calendar.readId}.ics`;
    const webcal = `webcal://${window.location.host}/c/${calendar.readId}.ics`;
    document.getElementById('subscription-about').textContent =
      `이 달력은 늘 지난해 1월 1일부터 ${feedYears}년 뒤 12월 31일까지의 행사를 담습니다. 여기서 고치면 ` +
      '구독한 모든 휴대전화와 컴퓨터에 반영됩니다. 아래의 ‘기간’과 파일 나누기는 구독에 쓰이지 않습니다.';
    document.getElementById('subscription-read').value = feed;
    document.getElementById('subscription-edit').value = `${origin}/${editHash(calendar)}`;
    document.getElementById('subscription-qr').src = `/c/${calendar.readId}.svg`;
    document.getElementById('subscription-webcal').href = webcal;
    document.getElementById('subscription-google').dataset.adds =
      `https://calendar.google.com/calendar/r?cid=${encodeURIComponent(webcal)}`;
    showDevice(deviceOf(navigator.userAgent));
    removedPanel.hidden = true;
    panel.hidden = false;
  }

  // The result leads: the panel at the top of the window.
  function leadTo(section) {
    section.scrollIntoView({ block: 'start' });
  }

  function setEditing(calendar, name) {
    editing = calendar;
    subscribeButton.textContent = editing ? '구독 달력 저장' : '구독 링크 만들기';
    deleteButton.hidden = !editing;
    banner.hidden = !editing;
    if (editing) document.getElementById('editing-name').textContent = name;
    conflictPanel.hidden = true;
    showStorageNote();
    showMyCalendars();
  }

  // What this browser keeps, and what the server shares with whom.
  function showStorageNote() {
    const note = document.getElementById('storage-note');
    if (!keepsStorage) return;  // page.js says that nothing is kept
    note.textContent = editing
      ? '이 목록과 선택은 구독 달력으로 서버에 저장되어, 구독 링크를 가진 가족의 달력에 나타나고 편집 링크를 가진 ' +
        '사람은 누구나 고칠 수 있습니다. 이 브라우저에도 목록과 편집 링크가 저장되니, 이 기기를 쓰는 사람도 고칠 수 ' +
        '있습니다. 남의 기기라면 다 쓴 뒤 ‘이 기기에서 잊기’를 누르십시오.'
      : '이 목록과 선택은 이 브라우저에만 저장됩니다. ‘구독 링크 만들기’를 누르면 서버에도 저장되어, 구독 링크를 ' +
        '받은 가족이 보고 편집 링크를 가진 사람이 고칠 수 있습니다.' + (rememberedCalendars().length === 0 ? ''
        : ' ‘내 구독 달력’의 편집 링크도 이 브라우저에 저장되어 있어, 이 기기를 쓰는 사람은 그 달력을 고칠 수 있습니다.');
  }

  // ---- Messages by their fields.
  // Clears the messages the page's fields show, as page.js does before a run.
  function clearFieldErrors() {
    for (const error of document.querySelectorAll('#form .error')) error.textContent = '';
    for (const input of document.querySelectorAll('#form [aria-invalid]')) {
      input.removeAttribute('aria-invalid');
    }
  }

  // Shows a refusal by its field: a family row (row index, the core's field
  // name), the page's field with that id, or the status line.
  function showRefusal(message, row, field) {
    let input = null;
    let place = null;
    if (row >= 0 && row < rowsList.children.length) {
      const item = rowsList.children[row];
      input = item.querySelector(`[data-field=${field || 'name'}]`) ||
        item.querySelector('[data-field=name]');
      place = item.querySelector('[data-error]');
    } else if (/^[a-z-]+$/.test(field || '') && document.getElementById(`${field}-error`)) {
      input = document.getElementById(field);
      place = document.getElementById(`${field}-error`);
    }
    if (!place) {
      statusLine.textContent = message;
      return;
    }
    statusLine.textContent = '';
    place.textContent = message;
    if (input) {
      input.setAttribute('aria-invalid', 'true');
      input.focus();
    }
  }

  // The server's refusal: {"error", "field"} where field is "rows[N]" or the
  // name of a choice.
  async function showServerRefusal(response) {
    let body = {};
    try {
      body = await response.json();
    } catch (error) {
      body = {};
    }
    const text = kStatusTexts[response.status] || (typeof body.error === 'string' ? body.error : '')
      || `서버가 요청을 거절했습니다 (${response.status}).`;
    const field = typeof body.field === 'string' ? body.field : '';
    const row = /^rows\[(\d+)\]$/.exec(field);
    const fieldIds = { markLeap: 'mark-leap', remind: 'remind', remindAt: 'remind-at', days: 'days',
      name: 'calendar-name' };
    if (response.status === 400 && row) {
      showRefusal(text, Number(row[1]), 'name');
    } else if (response.status === 400 && fieldIds[field]) {
      showRefusal(text, -1, fieldIds[field]);
    } else {
      statusLine.textContent = text;
    }
  }

  // ---- The page's choices and the API's body.
  // The page's choices as the API's body, or null when a row is not right
  // (shown by its field, as 만들기 shows it).
  async function choices() {
    const written = await core.call({ type: 'writeEvents', rows: readRows() });
    if (!written.ok) {
      showRefusal(written.message, written.row, written.field);
      return null;
    }
    const body = {
      name: nameInput.value,
      calendar: document.querySelector('input[name=calendar]:checked').value,
      rows: written.text.split('\n').filter((line) => line !== ''),
      holidays: document.getElementById('holidays').checked,
      terms: document.getElementById('terms').checked,
      markLeap: document.getElementById('mark-leap').checked,
    };
    // As typed: the server reads them as the page's own run does, an empty
    // field as not given. The day markers are the free list, else the plain
    // choice.
    body.days = dayMarkers();
    body.remind = document.getElementById('remind').value;
    body.remindAt = document.getElementById('remind-at').value;
    return body;
  }

  // A stored calendar's choices as the API's body, each field as the page
  // sends it (absent fields as the page leaves them empty).
  function bodyOf(stored) {
    const text = (key) => (typeof stored[key] === 'string' ? stored[key] : '');
    return {
      name: text('name'),
      calendar: text('calendar') || 'official',
      rows: Array.isArray(stored.rows) ? stored.rows.filter((row) => typeof row === 'string') : [],
      holidays: stored.holidays === true,
      terms: stored.terms === true,
      markLeap: stored.markLeap === true,
      days: text('days'),
      remind: text('remind'),
      remindAt: text('remindAt'),
    };
  }

  // Puts a calendar's choices (the API's body) into the page; false when its
  // rows cannot be read (the message is shown).
  async function showChoices(body) {
    // The rows go through the core's reader of events files, as an import does.
    const bytes = new TextEncoder().encode(body.rows.join('\n'));
    const read = await core.call({ type: 'readEvents', name: 'rows', bytes, size: bytes.length });
    if (!read.ok) {
      statusLine.textContent = read.message;
      return false;
    }
    rowsList.replaceChildren();
    for (const row of read.rows) addRow(row);
    const radio = document.getElementById(`calendar-${body.calendar}`);
    if (radio) radio.checked = true;
    document.getElementById('holidays').checked = body.holidays;
    document.getElementById('terms').checked = body.terms;
    document.getElementById('mark-leap').checked = body.markLeap;
    // A plain choice when the markers are one, else the free list.
    const plain = Array.from(document.querySelectorAll('input[name=marks]'))
      .find((choice) => choice.value === body.days);
    if (plain) plain.checked = true;
    document.getElementById('days').value = plain ? '' : body.days;
    document.getElementById('remind').value = body.remind;
    document.getElementById('remind-at').value = body.remindAt;
    if (body.name !== '') nameInput.value = body.name;
    // The days to come at the top follow the loaded list.
    if (typeof showTodaySoon === 'function') showTodaySoon();
    return true;
  }

  // The server's messages in the page's language.
  async function request(method, path, body, headers) {
    const init = { method, headers: { 'Accept-Language': 'ko', ...headers }, cache: 'no-store',
      credentials: 'omit' };
    if (body !== undefined) {
      init.headers['Content-Type'] = 'application/json';
      init.body = JSON.stringify(body);
    }
    return fetch(path, init);
  }

  function authorization(calendar) {
    return { Authorization: `Bearer ${calendar.editSecret}` };
  }

  function etagOf(response, answer) {
    return response.headers.get('ETag') || `"v${answer.version}"`;
  }

  // The server refuses a calendar whose feed would be larger than it makes;
  // the core applies the same rule here, before anything is sent. Shown as
  // a refusal of the server's field would be.
  async function withinFeedBudget(body) {
    const thisYear = new Date().getFullYear();
    const checked = await core.call({ type: 'checkFeed', options: {
      first: String(thisYear - 1), last: String(thisYear + feedYears), calendar: body.calendar,
      rows: readRows(),
      holidays: body.holidays, terms: body.terms, markLeap: body.markLeap,
      remind: document.getElementById('remind').value,
      remindAt: document.getElementById('remind-at').value, days: dayMarkers(), name: body.name } });
    if (checked.ok) return true;
    const fieldIds = { rows: '', name: 'calendar-name' };
    showRefusal(checked.message, -1, checked.field in fieldIds ? fieldIds[checked.field] : checked.field);
    return false;
  }

  // ---- Saving.
  // A second calendar is made only when asked for, knowing the first.
  function makesAnotherOnPurpose() {
    const kept = rememberedCalendars();
    if (kept.length === 0) return true;
    const names = kept.map((calendar) => `‘${calendar.name}’`).join(', ');
    return window.confirm(`이 브라우저에는 이미 구독 달력 ${names}이(가) 있습니다. 새 구독 달력을 하나 더 ` +
      '만들까요? 있던 달력을 고치려면 취소하고 ‘내 구독 달력’에서 여십시오.');
  }

  // Replaces the calendar being edited with the body; on 412 the change is
  // merged with the one saved first.
  async function replace(body) {
    const response = await request('PUT', `/api/calendars/${editing.readId}`, body,
      { ...authorization(editing), 'If-Match': editing.etag });
    if (response.status === 412) {
      await mergeWithSaved(body);
      return;
    }
    if (!response.ok) {
      await showServerRefusal(response);
      return;
    }
    const answer = await response.json();
    editing.etag = etagOf(response, answer);
    editing.base = body;
    remember(editing, body.name);
    document.getElementById('editing-name').textContent = body.name;
    statusLine.textContent = '구독 달력을 고쳤습니다. 구독한 달력 앱은 다음에 새 내용을 받을 때 바뀝니다.';
  }

  async function create(body) {
    const response = await request('POST', '/api/calendars', body, {});
    if (response.status !== 201) {
      await showServerRefusal(response);
      return;
    }
    const answer = await response.json();
    const calendar = { readId: answer.readId, editSecret: answer.editSecret,
      etag: etagOf(response, answer), base: body };
    remember(calendar, body.name);
    setEditing(calendar, body.name);
    showLinks(calendar);
    statusLine.textContent = '구독 링크를 만들었습니다. 아래에서 휴대전화와 컴퓨터의 달력에 넣으십시오.';
    leadTo(panel);
  }

  async function save() {
    clearFieldErrors();
    statusLine.textContent = '';
    const body = await choices();
    if (!body || !(await withinFeedBudget(body))) return;
    if (!editing && !makesAnotherOnPurpose()) return;
    subscribeButton.disabled = true;
    statusLine.textContent = '달력을 저장하는 중…';
    try {
      if (editing) await replace(body);
      else await create(body);
    } catch (error) {
      statusLine.textContent = kUnreachableText;
    } finally {
      subscribeButton.disabled = false;
    }
  }

  // ---- Two saves of one calendar: merged three ways by the core (the
  // choices this page loaded, the ones saved first, the page's), both sides
  // kept; what both changed differently the user chooses, side by side.

  // How the page labels each choice, for a conflict's question.
  const kFieldLabels = { name: '구독 달력 이름', calendar: '음력', holidays: '명절과 세시', terms: '24절기',
    markLeap: '윤달 표시', days: '날짜 표시', remind: '가족 행사 알림', remindAt: '알림 시각' };

  // One side's value of a conflict as the user reads it: a row's line, or a
  // choice's value (null: a row that side removed, a choice it left out).
  function shownValue(name, value) {
    if (value === null || value === undefined) return name === '' ? '(지움)' : '(없음)';
    if (value === true) return '넣음';
    if (value === false) return '넣지 않음';
    if (value === '') return '(비움)';
    if (name === 'calendar') return value === 'model' ? '계산 모델' : '공식 음력';
    return String(value);
  }

  // The core's three-way merge: {body (the choices to save; a conflict's
  // row a hole, its choice at the page's value), conflicts: [{name ('' for
  // a row), at (a row's place in body.rows), base, mine, theirs}]}, or null
  // when the core cannot merge.
  async function mergedChoices(base, mine, theirs) {
    const answer = await core.call({ type: 'mergeChoices', options: { base, mine, theirs } });
    if (!answer.ok) return null;
    if (!answer.conflicts) return { body: bodyOf(answer.merged), conflicts: [] };
    const body = { ...mine, rows: [] };
    const conflicts = [];
    for (const row of answer.rows) {
      if (row.conflict) {
        conflicts.push({ name: '', at: body.rows.length, base: row.base, mine: row.mine, theirs: row.theirs });
        body.rows.push(null);
      } else if (row.value !== null) {
        body.rows.push(row.value);
      }
    }
    for (const choice of answer.choices) {
      if (choice.conflict) {
        conflicts.push({ name: choice.name, base: choice.base, mine: choice.mine, theirs: choice.theirs });
      } else if (choice.value !== null) {
        body[choice.name] = choice.value;
      }
    }
    return { body, conflicts };
  }

  // The merged body with each conflict settled by the side picked.
  function settled(merged, picks) {
    const body = { ...merged.body, rows: [...merged.body.rows] };
    merged.conflicts.forEach((conflict, index) => {
      const value = picks[index] === 'theirs' ? conflict.theirs : conflict.mine;
      if (conflict.name === '') body.rows[conflict.at] = value;
      else if (value !== null) body[conflict.name] = value;
    });
    return bodyOf({ ...body, rows: body.rows.filter((row) => row !== null) });
  }

  async function mergeWithSaved(mine) {
    const response = await request('GET', `/api/calendars/${editing.readId}`, undefined,
      authorization(editing));
    if (!response.ok) {
      await showServerRefusal(response);
      return;
    }
    const stored = await response.json();
    const theirs = bodyOf(stored);
    const merged = await mergedChoices(editing.base, mine, theirs);
    if (merged === null) {
      statusLine.textContent = '그사이 다른 곳에서 이 달력을 바꾸었는데, 이 기기에서 고친 것과 합치지 못했습니다. ' +
        '고친 내용을 적어 두고 편집 링크를 다시 여십시오.';
      return;
    }
    editing.etag = etagOf(response, stored);
    editing.base = theirs;
    if (merged.conflicts.length === 0) {
      await showChoices(merged.body);
      await replace(merged.body);
      if (editing && editing.base === merged.body) {
        statusLine.textContent = '그사이 다른 곳에서 이 달력을 고쳤습니다. 그 내용과 이 기기에서 고친 내용을 ' +
          '함께 저장했습니다.';
      }
      return;
    }
    showConflicts(merged);
  }

  // The conflicts side by side: for each, what this page has and what was
  // saved first; the merged choices with the user's picks are saved.
  function showConflicts(merged) {
    const list = conflictPanel.querySelector('ol');
    list.replaceChildren(...merged.conflicts.map((conflict, index) => {
      const option = (side, label, text) => {
        const id = `conflict-${index}-${side}`;
        const radio = element('input', { type: 'radio', name: `conflict-${index}`, id, value: side,
          checked: side === 'mine' });
        return element('div', { className: 'choice conflict-side' }, radio,
          element('label', { htmlFor: id }, element('strong', { textContent: label }), ' ',
            element('span', { className: 'conflict-value', textContent: shownValue(conflict.name, text) })));
      };
      const what = conflict.name === ''
        ? `가족 행사: ${conflict.base ?? conflict.mine ?? conflict.theirs}`
        : kFieldLabels[conflict.name] || conflict.name;
      return element('li', {}, element('p', { textContent: what }),
        element('div', { className: 'conflict-sides' },
          option('mine', '이 기기에서 고친 것:', conflict.mine),
          option('theirs', '다른 곳에서 먼저 저장한 것:', conflict.theirs)));
    }));
    conflictPanel.merged = merged;
    conflictPanel.hidden = false;
    statusLine.textContent = '그사이 다른 곳에서 이 달력을 고쳤습니다. 나머지는 합쳤고, 서로 다르게 고친 것만 ' +
      '위에서 고르십시오.';
    leadTo(conflictPanel);
  }

  async function saveChosen() {
    const merged = conflictPanel.merged;
    const picks = merged.conflicts.map((conflict, index) =>
      document.querySelector(`input[name=conflict-${index}]:checked`).value);
    const body = settled(merged, picks);
    conflictPanel.hidden = true;
    await showChoices(body);
    subscribeButton.disabled = true;
    try {
      await replace(body);
    } catch (error) {
      statusLine.textContent = kUnreachableText;
    } finally {
      subscribeButton.disabled = false;
    }
  }

  // ---- Deleting, and forgetting on this device.
  async function remove() {
    if (!editing || !window.confirm('이 구독 달력을 지울까요? 구독한 휴대전화와 컴퓨터의 달력은 다음에 새 ' +
        '내용을 받을 때 이 달력의 행사를 모두 비웁니다. 지운 달력은 되살릴 수 없습니다. 그 뒤 각 앱에서 구독을 ' +
        '없애는 방법을 보여 드립니다.')) {
      return;
    }
    deleteButton.disabled = true;
    try {
      const response = await request('DELETE', `/api/calendars/${editing.readId}`, undefined,
        authorization(editing));
      if (!response.ok) {
        await showServerRefusal(response);
        return;
      }
      // The server says what the subscribed calendars get now, and until when.
      let answer = {};
      try {
        answer = await response.json();
      } catch (error) {
        answer = {};
      }
      forget(editing.readId);
      stopEditing();
      document.getElementById('subscription-removed-until').textContent =
        typeof answer.message === 'string' ? answer.message : '';
      removedPanel.hidden = false;
      statusLine.textContent = '구독 달력을 지웠습니다.';
      leadTo(removedPanel);
    } catch (error) {
      statusLine.textContent = kUnreachableText;
    } finally {
      deleteButton.disabled = false;
    }
  }

  function stopEditing() {
    setEditing(null, '');
    panel.hidden = true;
    if (kEditHash.test(window.location.hash)) {
      window.history.replaceState(null, '', window.location.pathname + window.location.search);
    }
  }

  function forgetHere() {
    if (!editing) return;
    forget(editing.readId);
    stopEditing();
    statusLine.textContent = '이 기기에서 이 구독 달력을 잊었습니다. 달력은 서버에 그대로 있고, 편집 링크로 다시 ' +
      '열 수 있습니다.';
  }

  function buildRemoved() {
    removedPanel = element('section', { id: 'subscription-removed', hidden: true },
      element('h2', { id: 'subscription-removed-title', textContent: '달력 앱에서 구독 없애기' }),
      element('p', { id: 'subscription-removed-until' }),
      element('p', { className: 'hint', textContent:
        '구독한 달력은 다음에 새 내용을 받을 때 비워집니다(구글은 며칠 걸리기도 합니다). 그다음 각 앱에서 구독을 ' +
        '없애면 빈 달력도 사라집니다.' }),
      element('ul', { className: 'subscription-steps' }, ...kUnsubscribeSteps.map(([app, text]) =>
        element('li', {}, element('strong', { textContent: app }), ` ${text}`))));
    removedPanel.setAttribute('aria-labelledby', 'subscription-removed-title');
    return removedPanel;
  }

  function buildBanner() {
    const button = (id, text, action) => {
      const made = element('button', { type: 'button', id, textContent: text });
      made.addEventListener('click', action);
      return made;
    };
    banner = element('section', { id: 'editing-banner', hidden: true },
      element('p', {}, '편집 중: ', element('strong', { id: 'editing-name' })),
      element('div', { className: 'buttons' },
        button('banner-save', '저장', save), button('banner-delete', '지우기', remove),
        button('banner-forget', '이 기기에서 잊기', forgetHere)));
    banner.setAttribute('aria-label', '편집 중인 구독 달력');
    return banner;
  }

  function buildMyCalendars() {
    myCalendars = element('section', { id: 'my-calendars', hidden: true },
      element('h2', { id: 'my-calendars-title', textContent: '내 구독 달력' }),
      element('ul', {}));
    myCalendars.setAttribute('aria-labelledby', 'my-calendars-title');
    return myCalendars;
  }

  function buildConflicts() {
    const saveButton = element('button', { type: 'button', id: 'conflict-save', textContent: '고른 대로 저장' });
    saveButton.addEventListener('click', saveChosen);
    conflictPanel = element('section', { id: 'conflicts', hidden: true },
      element('h2', { id: 'conflicts-title', textContent: '서로 다르게 고친 것' }),
      element('p', { className: 'hint', textContent: '같은 것을 이 기기와 다른 곳에서 다르게 고쳤습니다. 남길 쪽을 ' +
        '고르십시오. 나머지 고친 내용은 양쪽 모두 남습니다.' }),
      element('ol', { className: 'conflict-list' }), saveButton);
    conflictPanel.setAttribute('aria-labelledby', 'conflicts-title');
    return conflictPanel;
  }

  // ---- Opening a calendar.
  // Loads the calendar of an edit link into the page.
  async function openEditLink() {
    const match = kEditHash.exec(window.location.hash);
    if (!match) return;
    const calendar = { readId: match[1], editSecret: match[2], etag: '', base: null };
    statusLine.textContent = '구독 달력을 불러오는 중…';
    try {
      const response = await request('GET', `/api/calendars/${calendar.readId}`, undefined,
        authorization(calendar));
      if (!response.ok) {
        // A calendar deleted, or gone, elsewhere is no longer listed here.
        if (response.status === 404 || response.status === 410) {
          forget(calendar.readId);
          showMyCalendars();
        }
        await showServerRefusal(response);
        return;
      }
      const stored = await response.json();
      const body = bodyOf(stored);
      if (!(await showChoices(body))) return;
      calendar.etag = etagOf(response, stored);
      calendar.base = body;
      const name = body.name || nameInput.value;
      remember(calendar, name);
      setEditing(calendar, name);
      showLinks(calendar);
      statusLine.textContent =
        '구독 달력을 불러왔습니다. 고친 뒤 ‘저장’을 누르면 구독한 모든 곳에 반영됩니다.';
      leadTo(banner);
    } catch (error) {
      statusLine.textContent = kUnreachableText;
    }
  }

  function start(info) {
    feedYears = Number.isInteger(info.windowYears) ? info.windowYears : 10;
    const generate = document.getElementById('generate');
    subscribeButton = element('button', { type: 'button', id: 'subscribe' });
    deleteButton = element('button', { type: 'button', id: 'subscription-delete',
      textContent: '구독 달력 지우기', hidden: true });
    statusLine = element('p', { id: 'subscription-status', role: 'status' });
    statusLine.setAttribute('aria-live', 'polite');
    nameInput = document.getElementById('calendar-name');
    document.getElementById('calendar-name-field').hidden = false;
    // The two ways to make a calendar side by side.
    const buttons = element('div', { className: 'buttons subscribe-buttons' });
    generate.replaceWith(buttons);
    buttons.append(generate, subscribeButton, deleteButton);
    buttons.after(statusLine);
    // Above the form, where the result leads; outside it, so that Enter in
    // a link's field submits nothing.
    document.getElementById('form').before(buildBanner(), buildConflicts(), buildPanel(), buildRemoved(),
      buildMyCalendars());
    setEditing(null, '');
    subscribeButton.addEventListener('click', save);
    deleteButton.addEventListener('click', remove);
    window.addEventListener('hashchange', openEditLink);
    openEditLink();
  }

  // Served by moonsheet-server? Only a page from http(s) can ask.
  async function askServer() {
    if (!/^https?:$/.test(window.location.protocol)) return;
    try {
      const response = await fetch('/api/info', { cache: 'no-store', credentials: 'omit' });
      if (!response.ok) return;
      const info = await response.json();
      if (info && info.server === true) start(info);
    } catch (error) {
      // No server behind the page: it stays the static page.
    }
  }

  askServer();
})();
