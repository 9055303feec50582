CREATE TABLE notes (body TEXT);
INSERT INTO notes VALUES ('not ours');
